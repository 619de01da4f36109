/*
 * Supplies the three update addresses, each read from storage with a built-in fallback, and
 * decides which addresses may be fetched: any valid HTTPS address, or plain HTTP only when the
 * host is a numeric loopback address.
 */
#include "update/update_address.h"

#include "app/storage.h"

#include <QHostAddress>

namespace ledgrin {

TUpdateAddresses DefaultUpdateAddresses() {
    return {QUrl(QStringLiteral("https://updates.ledgrin.org/Ledgrin.inf")),
            QUrl(QStringLiteral("https://updates.ledgrin.org/Ledgrin.zip")),
            QUrl(QStringLiteral("https://ledgrin.org/"))};
}

TUpdateAddresses ReadUpdateAddresses(const TStorage& storage) {
    const TUpdateAddresses defaults = DefaultUpdateAddresses();
    const auto read = [&storage](const QString& key, const QUrl& fallback) {
        const QString text = storage.ReadString(key);
        // Only an empty stored text falls back. A non-empty but malformed text becomes an invalid
        // QUrl, which IsAllowedUpdateUrl refuses.
        return text.isEmpty() ? fallback : QUrl(text);
    };
    return {read(update_keys::VersionUrl, defaults.VersionUrl),
            read(update_keys::SetupUrl, defaults.SetupUrl),
            read(update_keys::ProductUrl, defaults.ProductUrl)};
}

bool IsAllowedUpdateUrl(const QUrl& url, QString& reason) {
    if (!url.isValid() || url.host().isEmpty()) {
        reason = QStringLiteral("the address %1 is not valid").arg(url.toString());
        return false;
    }
    // The scheme is compared lower-cased, so "HTTPS" and "https" both pass.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme == QLatin1String("http")) {
        // A name such as "localhost" could resolve anywhere; only a number is sure.
        const QHostAddress host(url.host());
        if (!host.isNull() && host.isLoopback())
            return true;
    }
    reason = QStringLiteral("the address %1 is not a secure (HTTPS) address").arg(url.toString());
    return false;
}

} // namespace ledgrin
