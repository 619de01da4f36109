#pragma once

// A one-request-at-a-time HTTP server on 127.0.0.1 for tests of what the
// program sends: it keeps every request it got and answers with a set status
// and body, or not at all.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QUrl>

#include <functional>

namespace ledgrin::test {

struct TReceivedRequest {
    QByteArray method, path;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// One part of a multipart/form-data body.
struct TFormPart {
    QByteArray disposition; // the Content-Disposition header
    QByteArray contentType;
    QByteArray body;
};
// The parts of a request's multipart body by their field name.
QMap<QByteArray, TFormPart> FormParts(const TReceivedRequest& request);

class TLoopbackHttpServer {
public:
    TLoopbackHttpServer();
    QUrl Url(const QString& path = QStringLiteral("/lib/translate.php")) const;

    int status = 200;
    QByteArray reason = "OK";
    QByteArray body = "Thank you";
    bool answer = true; // false: read the request, then stay silent

    QList<TReceivedRequest> requests;
    // A port nobody listens on.
    static QUrl ClosedPortUrl();

private:
    QTcpServer FServer;
};

// Runs the event loop until done() holds or timeoutMs passed; done() at the end.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000);

} // namespace ledgrin::test
