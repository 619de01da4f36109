#pragma once

#include <QString>
#include <QUrl>

namespace ledgrin {

class TStorage;

// Where the update check looks: the version file, the archive holding the new
// program, the product page shown in the offer.
struct TUpdateAddresses {
    QUrl VersionUrl;
    QUrl SetupUrl;
    QUrl ProductUrl;
};

// The settings keys of the three addresses and their defaults.
namespace update_keys {
inline const QString VersionUrl = QStringLiteral("updateversionurl");
inline const QString SetupUrl = QStringLiteral("updatesetupurl");
inline const QString ProductUrl = QStringLiteral("producturl");
} // namespace update_keys

TUpdateAddresses DefaultUpdateAddresses();
// The addresses from the settings, each falling back to its default when the
// stored text is empty.
TUpdateAddresses ReadUpdateAddresses(const TStorage& storage);

// True for an address the program may fetch an update from: HTTPS, or plain
// HTTP to a loopback address given as a number (127.0.0.1, ::1), which only
// tests use. Otherwise false with the reason.
bool IsAllowedUpdateUrl(const QUrl& url, QString& reason);

} // namespace ledgrin
