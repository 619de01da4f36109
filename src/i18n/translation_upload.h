#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace ledgrin {

class TStorage;

// Where translations are sent and who is asked to take them by e-mail when
// sending fails. Both are settings ("translationuploadurl", "supportemail").
struct TTranslationUploadSettings {
    QUrl Address;
    QString SupportEmail;
    // Longest wait for the server's next bytes; tests shorten it.
    std::chrono::milliseconds Timeout{15000};
};
TTranslationUploadSettings ReadTranslationUploadSettings(const TStorage& storage);

// The form sent: "type", "version", "language" and "file".
struct TTranslationUploadRequest {
    QString Type;     // the application's internal name, "Ledgrin"
    QString Version;  // the application's version
    QString Language; // the language code
    QString FileName; // name the file travels under ("nl.lng")
    QByteArray Content;
};
// The request for a language file on disk; nothing when it cannot be read or
// is larger than a language file may be.
std::optional<TTranslationUploadRequest> MakeTranslationUploadRequest(const QString& type,
                                                                      const QString& version,
                                                                      const QString& language,
                                                                      const QString& path);

struct TTranslationUploadResult {
    bool Ok = false;
    QString Body;  // the response as plain text, cut to a readable length (Ok only)
    QString Error; // why it failed (not Ok)
};

// Only HTTPS leaves the machine; plain HTTP is accepted for loopback hosts.
bool IsAllowedUploadAddress(const QUrl& address);

// Posts the form as multipart/form-data and calls done once, later, from the
// event loop (also for an address that is refused). A reply other than 2xx, a
// refused connection and a server that stays silent for the time-out are
// failures. The returned reply (null when refused) belongs to manager.
QNetworkReply* SendLanguageFile(QNetworkAccessManager& manager,
                                const TTranslationUploadSettings& settings,
                                const TTranslationUploadRequest& request,
                                std::function<void(const TTranslationUploadResult&)> done);

// The response body as the user sees it: UTF-8 text without control
// characters (line breaks and tabs kept), cut to kMaxShownResponseChars.
constexpr qsizetype kMaxShownResponseChars = 2000;
QString ResponseForDisplay(const QByteArray& body);

} // namespace ledgrin
