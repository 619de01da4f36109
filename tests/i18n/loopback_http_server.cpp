/*
 * A test HTTP server on the loopback address collects requests in arrival order and answers each
 * with a set status and body, or not at all. Helpers split a multipart form body and run the event
 * loop until a condition holds. Each connection has its own buffer; bytes pile up until
 * ParseRequest sees the whole header and the Content-Length body. Then the request is stored and,
 * if answer is set, one response is written and the connection closed. All of this happens only
 * while the event loop runs, which is why tests call WaitFor.
 */
#include "loopback_http_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTcpSocket>

namespace ledgrin::test {

namespace {

// Parses the request once it is whole; false while bytes are missing.
bool ParseRequest(const QByteArray& data, TReceivedRequest& request) {
    // The header ends at the first blank line.
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // A line without a colon, or with nothing before it, is skipped. Names are lower-cased so
        // lookups work whatever case the client used. A repeated header keeps its last value.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    // A missing Content-Length counts as 0. The body starts after the four separator bytes; a
    // header ending at 100 with length 10 needs at least 114 bytes.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (data.size() - headerEnd - 4 < length)
        return false;
    // Bytes past the declared length are dropped.
    request.body = data.mid(headerEnd + 4, length);
    return true;
}

} // namespace

TLoopbackHttpServer::TLoopbackHttpServer() {
    // No port is given, so the system picks a free one; Url() reads it back.
    FServer.listen(QHostAddress::LocalHost);
    QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] {
        while (QTcpSocket* socket = FServer.nextPendingConnection()) {
            // Shared with the lambda, so the buffer lives as long as the socket's connection to
            // it.
            auto buffer = std::make_shared<QByteArray>();
            // The socket is also the lambda's context, so the handler goes away together with the
            // socket.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                TReceivedRequest request;
                if (!ParseRequest(*buffer, request))
                    return;
                // Cleared so a further request on a connection that got no answer is parsed from
                // scratch.
                buffer->clear();
                requests.append(request);
                if (!answer)
                    return;
                // Content-Length and "Connection: close" tell the client where the body ends
                // before the server hangs up.
                socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                              "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                              body);
                socket->disconnectFromHost();
            });
        }
    });
}

QUrl TLoopbackHttpServer::Url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(path));
}

// Binds a free port only to learn its number, then closes it, so right after this nothing listens
// there.
QUrl TLoopbackHttpServer::ClosedPortUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/lib/translate.php").arg(port));
}

QMap<QByteArray, TFormPart> FormParts(const TReceivedRequest& request) {
    QMap<QByteArray, TFormPart> parts;
    const QByteArray type = request.headers.value("content-type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return parts;
    // Nine characters is the length of "boundary="; a quoted boundary has its quotes removed.
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    static const QRegularExpression nameField(QStringLiteral("name=\"([^\"]*)\""));
    const QByteArray& body = request.body;
    // The body before the first delimiter is skipped. Each pass takes the bytes up to the next
    // delimiter, or to the end when there is none.
    for (qsizetype from = body.indexOf(delimiter); from >= 0;) {
        const qsizetype start = from + delimiter.size();
        const qsizetype next = body.indexOf(delimiter, start);
        const QByteArray piece = body.mid(start, next < 0 ? -1 : next - start);
        from = next;
        const qsizetype headerEnd = piece.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            continue; // the closing "--"
        TFormPart part;
        for (const QByteArray& line : piece.left(headerEnd).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.toLower().startsWith("content-disposition:"))
                part.disposition = trimmed.mid(20).trimmed();
            else if (trimmed.toLower().startsWith("content-type:"))
                part.contentType = trimmed.mid(13).trimmed();
        }
        part.body = piece.mid(headerEnd + 4);
        // Drops the CRLF that comes before the next delimiter.
        if (part.body.endsWith("\r\n"))
            part.body.chop(2);
        // Parts without a name are dropped, and a repeated name keeps the later part.
        const auto match = nameField.match(QString::fromUtf8(part.disposition));
        if (match.hasMatch())
            parts.insert(match.captured(1).toUtf8(), part);
    }
    return parts;
}

// Handles events in slices of at most 20 ms until done() holds or the deadline passes. The final
// call to done() means a condition met in the last slice still counts.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

} // namespace ledgrin::test
