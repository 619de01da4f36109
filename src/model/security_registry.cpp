/*
 * Keeps the process's securities in a global created on first use. A vector owns the securities in
 * the order they were added, and a hash maps each upper-cased key to the same objects. Every
 * function first checks whether the global was already destroyed at exit, and then answers null,
 * zero or nothing.
 */
#include "model/security_registry.h"

#include <QHash>

#include <memory>
#include <vector>

namespace ledgrin {

namespace {

struct SecurityRegistry {
    std::vector<std::unique_ptr<TSecurity>> securities; // in the order added
    QHash<QString, TSecurity*> byKey;                   // upper-cased key
};

Q_GLOBAL_STATIC(SecurityRegistry, registry)

} // namespace

TSecurity* FindSecurity(const QString& key) {
    if (registry.isDestroyed())
        return nullptr;
    return registry->byKey.value(key.toUpper(), nullptr);
}

TSecurity* AddSecurity(const QString& key) {
    if (registry.isDestroyed())
        return nullptr;
    if (TSecurity* filed = FindSecurity(key))
        return filed;
    registry->securities.push_back(std::make_unique<TSecurity>());
    // The pointer stays valid as the vector grows, because only the unique_ptr moves.
    TSecurity* security = registry->securities.back().get();
    registry->byKey.insert(key.toUpper(), security);
    return security;
}

qsizetype SecurityCount() {
    return registry.isDestroyed() ? 0 : qsizetype(registry->securities.size());
}

const TSecurity* SecurityAt(qsizetype index) {
    if (registry.isDestroyed() || index < 0 || index >= SecurityCount())
        return nullptr;
    return registry->securities[size_t(index)].get();
}

void ClearSecurityRegistry() {
    if (registry.isDestroyed())
        return;
    registry->byKey.clear();
    registry->securities.clear();
}

} // namespace ledgrin
