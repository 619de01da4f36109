#include "http_test_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace ledgrin::test {

TTestHttpServer::TTestHttpServer() : server_(new QTcpServer(this)) {
    // Accept must be connected before Listen, or connections arriving right after binding would
    // sit unanswered.
    connect(server_, &QTcpServer::newConnection, this, &TTestHttpServer::Accept);
}

TTestHttpServer::~TTestHttpServer() = default;

bool TTestHttpServer::Listen() {
    // Port 0 lets the OS pick a free port, so parallel test runs don't collide.
    if (!server_->listen(QHostAddress::LocalHost, 0))
        return false;
    // The port is cached so Url and Port keep working after Close has stopped the listener.
    port_ = server_->serverPort();
    return true;
}

quint16 TTestHttpServer::Port() const {
    return port_;
}

QUrl TTestHttpServer::Url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path));
}

void TTestHttpServer::Serve(const QString& path, const TTestResponse& response) {
    // A second Serve for the same path replaces the first, which lets one test re-serve a path
    // between cases.
    responses_.insert(path, response);
}

void TTestHttpServer::Close() {
    server_->close();
}

void TTestHttpServer::Accept() {
    // Drains every pending connection, since one newConnection signal can stand for several
    // sockets.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        // Parenting to the server ties each socket's lifetime to it, so sockets still open at the
        // end are destroyed with the server.
        socket->setParent(this);
        // The buffer is shared by reference between calls of the readyRead handler, because a
        // request can arrive in several chunks.
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            // Once the blank line has been seen, the request was already answered; later bytes,
            // including any request body, are ignored. This makes it one request per connection.
            if (request->contains("\r\n\r\n"))
                return;
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n"))
                return;
            // The path is the second word of the request line; for example "GET /Ledgrin.zip
            // HTTP/1.1" gives "/Ledgrin.zip". A line with fewer than two words yields an empty
            // path, which gets a 404 unless "" was served.
            const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
            Answer(socket, words.size() >= 2 ? QString::fromLatin1(words.at(1)) : QString());
        });
        // The socket deletes itself once the client or Answer closes the connection.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TTestHttpServer::Answer(QTcpSocket* socket, const QString& path) {
    // Every request is counted, 404s included, so tests can check that an address was never
    // fetched.
    requests_[path] += 1;
    TTestResponse response;
    if (responses_.contains(path))
        response = responses_.value(path);
    else
        response = {QByteArrayLiteral("not found"), 404};

    // The reason phrase is " OK" below 400 and " Error" otherwise. "Connection: close" matches the
    // one-request-per-connection handling.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.Status) +
                      (response.Status < 400 ? " OK" : " Error") + "\r\nConnection: close\r\n";
    // With SendLength off, the client can only find the body's end when the connection closes.
    if (response.SendLength)
        head += "Content-Length: " +
                QByteArray::number(response.AnnouncedLength >= 0 ? response.AnnouncedLength
                                                                 : response.Body.size()) +
                "\r\n";
    if (!response.Location.isEmpty())
        head += "Location: " + response.Location + "\r\n";
    socket->write(head + "\r\n");

    if (response.PieceSize <= 0) {
        socket->write(response.Body);
        // disconnectFromHost waits until the pending writes have gone out, so the body is not cut
        // off.
        socket->disconnectFromHost();
        return;
    }
    // A slow server: one piece per tick until the body is out.
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    const QByteArray body = response.Body;
    const int piece = response.PieceSize;
    // The body and piece size are copied into the handler, which can outlive this call. The sent
    // counter is shared between ticks.
    connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body, piece] {
        // A client that hung up mid-body stops the timer, so nothing more is written to a dead
        // socket.
        if (socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        // mid clips at the end, so the last piece is short. For example, a 2500-byte body in
        // pieces of 1024 goes out as 1024, 1024 and 452; sent then becomes 3072, which is at least
        // 2500, so the timer stops.
        socket->write(body.mid(*sent, piece));
        *sent += piece;
        if (*sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
        }
    });
    // The headers go out at once, but the first body piece waits one full delay; a 60000 ms delay
    // therefore means headers followed by silence.
    timer->start(response.PieceDelayMs);
}

} // namespace ledgrin::test
