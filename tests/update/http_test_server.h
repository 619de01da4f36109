#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <utility>

class QTcpServer;
class QTcpSocket;

namespace ledgrin::test {

// What the server answers for one path.
struct TTestResponse {
    TTestResponse() = default;
    TTestResponse(QByteArray body, int status = 200, bool sendLength = true,
                  qint64 announcedLength = -1, int pieceSize = 0, int pieceDelayMs = 0,
                  QByteArray location = {})
        : Body(std::move(body)), Status(status), SendLength(sendLength),
          AnnouncedLength(announcedLength), PieceSize(pieceSize), PieceDelayMs(pieceDelayMs),
          Location(std::move(location)) {}

    QByteArray Body;
    int Status = 200;
    bool SendLength = true;      // a Content-Length header (else the end is the close)
    qint64 AnnouncedLength = -1; // the header's value when >= 0 (a lie makes a truncation)
    int PieceSize = 0;           // > 0: the body goes out in pieces of this size...
    int PieceDelayMs = 0;        // ...this far apart
    QByteArray Location;         // a Location header (for redirects)
};

// A small HTTP/1.1 server on 127.0.0.1 for the update tests: answers GET
// requests from a table of paths (404 for the rest), one request per
// connection. Runs in the test's event loop; stops with the object.
class TTestHttpServer : public QObject {
public:
    TTestHttpServer();
    ~TTestHttpServer() override;

    bool Listen();
    quint16 Port() const;
    QUrl Url(const QString& path) const;
    void Serve(const QString& path, const TTestResponse& response);
    int Requests(const QString& path) const { return requests_.value(path); }
    // Stops listening (a server that is down); the port stays known.
    void Close();

private:
    void Accept();
    void Answer(QTcpSocket* socket, const QString& path);

    QTcpServer* server_;
    quint16 port_ = 0;
    QHash<QString, TTestResponse> responses_;
    QHash<QString, int> requests_;
};

} // namespace ledgrin::test
