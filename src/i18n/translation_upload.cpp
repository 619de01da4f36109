/*
 * Prepares a language file, sends it to a translation server as a multipart form, and turns the
 * reply into a result for the user. ReadTranslationUploadSettings gives the address and the
 * support e-mail. MakeTranslationUploadRequest reads the file within the language-file size limit.
 * SendLanguageFile checks the address with IsAllowedUploadAddress before posting, and its finished
 * handler reports through done, using ResponseForDisplay for a successful body. Each send owns its
 * own form and reply.
 */
#include "i18n/translation_upload.h"

#include "app/storage.h"
#include "i18n/language_file.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace ledgrin {

namespace {

// More than this is not read from a reply: only its start is ever shown.
constexpr qint64 kMaxResponseBytes = 64 * 1024;

// One plain form field: the name in quotes, the value as UTF-8.
QHttpPart TextPart(const QString& name, const QString& value) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value.toUtf8());
    return part;
}

QHttpPart FilePart(const TTranslationUploadRequest& request) {
    QHttpPart part;
    // The name is ours ("nl.lng"); quotes and line breaks could not come from it,
    // but they must never reach the header.
    QString fileName = QFileInfo(request.FileName).fileName();
    // fileName() drops any folders, so only the last part of the name travels.
    fileName.remove(u'"').remove(u'\r').remove(u'\n');
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(fileName));
    // The type comes from the extension alone; an unknown extension gets QMimeDatabase's default
    // type.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    part.setHeader(QNetworkRequest::ContentTypeHeader, mime.name());
    part.setBody(request.Content);
    return part;
}

} // namespace

TTranslationUploadSettings ReadTranslationUploadSettings(const TStorage& storage) {
    TTranslationUploadSettings settings;
    // The built-in defaults apply when the keys are absent from storage.
    settings.Address =
        QUrl(storage.ReadString(QStringLiteral("translationuploadurl"),
                                QStringLiteral("https://www.vellumcore.com/lib/translate.php")));
    settings.SupportEmail = storage.ReadString(QStringLiteral("supportemail"),
                                               QStringLiteral("support@vellumcore.com"));
    return settings;
}

std::optional<TTranslationUploadRequest> MakeTranslationUploadRequest(const QString& type,
                                                                      const QString& version,
                                                                      const QString& language,
                                                                      const QString& path) {
    std::optional<QByteArray> content = ReadLanguageFileBytes(path);
    if (!content)
        return std::nullopt;
    // FileName is the bare file name, without folders.
    return TTranslationUploadRequest{type, version, language, QFileInfo(path).fileName(),
                                     std::move(*content)};
}

bool IsAllowedUploadAddress(const QUrl& address) {
    // A relative URL, or one without a host, is refused.
    if (!address.isValid() || address.host().isEmpty())
        return false;
    // The scheme is compared in lower case, so "HTTPS" passes too.
    const QString scheme = address.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme != u"http")
        return false;
    const QString host = address.host().toLower();
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

QNetworkReply* SendLanguageFile(QNetworkAccessManager& manager,
                                const TTranslationUploadSettings& settings,
                                const TTranslationUploadRequest& request,
                                std::function<void(const TTranslationUploadResult&)> done) {
    if (!IsAllowedUploadAddress(settings.Address)) {
        const QString error = QStringLiteral("The address %1 is not a secure (HTTPS) address.")
                                  .arg(settings.Address.toDisplayString());
        // The refusal goes through the event loop, so done never runs before SendLanguageFile
        // returns. With manager as the context, the call is dropped if manager is destroyed first.
        QTimer::singleShot(0, &manager, [done, error] { done({false, {}, error}); });
        return nullptr;
    }

    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    form->append(TextPart(QStringLiteral("type"), request.Type));
    form->append(TextPart(QStringLiteral("version"), request.Version));
    form->append(TextPart(QStringLiteral("language"), request.Language));
    form->append(FilePart(request));

    QNetworkRequest post(settings.Address);
    // The transfer is aborted when no data moves for this long. The handler below then sees the
    // abort as a network error.
    post.setTransferTimeout(int(settings.Timeout.count()));
    QNetworkReply* reply = manager.post(post, form);
    // The form must live as long as the post runs, so it is given to the reply and deleted with
    // it.
    form->setParent(reply);

    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
        // deleteLater keeps the reply usable for the rest of this handler.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An HTTP status outside 2xx takes precedence over a network error. A 404 gives "HTTP 404
        // Not Found", and trimmed drops the trailing blank when there is no reason phrase.
        if (status != 0 && (status < 200 || status > 299)) {
            const QString reason =
                reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            done({false, {}, QStringLiteral("HTTP %1 %2").arg(status).arg(reason).trimmed()});
            return;
        }
        // Status 0 means no HTTP answer arrived at all (refused connection, time-out); Qt's error
        // text explains it.
        if (reply->error() != QNetworkReply::NoError || status == 0) {
            done({false, {}, reply->errorString()});
            return;
        }
        // At most 64 KiB is read, however long the body is.
        done({true, ResponseForDisplay(reply->read(kMaxResponseBytes)), {}});
    });
    return reply;
}

QString ResponseForDisplay(const QByteArray& body) {
    QString text = QString::fromUtf8(body);
    // CR is removed too, so CR LF ends up as LF; DEL is removed as well.
    text.removeIf([](QChar c) {
        return (c.unicode() < 32 && c != u'\n' && c != u'\t') || c.unicode() == 0x7F;
    });
    if (text.size() > kMaxShownResponseChars) {
        text.truncate(kMaxShownResponseChars);
        // Cutting here could leave half of a surrogate pair, so it is dropped. For example, a
        // 2500-character reply becomes its first 2000 (or 1999) characters plus "…".
        if (text.back().isHighSurrogate())
            text.chop(1);
        text += QChar(0x2026); // …
    }
    return text;
}

} // namespace ledgrin
