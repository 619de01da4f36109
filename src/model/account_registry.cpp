#include "model/account_registry.h"

#include "model/parsed_account.h"

#include <QHash>

#include <algorithm>

namespace ledgrin {

namespace {

struct Filed {
    quint64 serial; // creation order
    QString label;  // the label the account is filed under
};

// Accounts are also filed by label, so that a statement with thousands of
// distinct account labels does not compare every label with every row.
struct AccountRegistry {
    QList<TParsedAccount*> accounts;
    QHash<TParsedAccount*, Filed> filed;
    // Each bucket in creation order, so that its first entry is the one a
    // walk of `accounts` would find first.
    QHash<QString, QList<TParsedAccount*>> byLabel;
    quint64 nextSerial = 0;
    // Changes whenever an account comes, goes or changes its label: the answer of
    // a label lookup stands while it does not change.
    quint64 generation = 0;
    // The last lookup (rows of a statement nearly always name the same account).
    struct {
        QString label;
        TParsedAccount* found = nullptr;
        quint64 generation = ~quint64(0);
    } lastLookup;

    ~AccountRegistry() { destroyAll(); }

    void destroyAll() {
        // Each destructor takes its account out of the lists.
        while (!accounts.isEmpty())
            delete accounts.constLast();
    }

    void file(TParsedAccount* account, const Filed& entry) {
        QList<TParsedAccount*>& bucket = byLabel[entry.label];
        auto at = std::upper_bound(bucket.begin(), bucket.end(), entry.serial,
                                   [this](quint64 serial, TParsedAccount* other) {
                                       return serial < filed.value(other).serial;
                                   });
        bucket.insert(at, account);
    }

    void unfile(TParsedAccount* account, const QString& label) {
        auto bucket = byLabel.find(label);
        if (bucket == byLabel.end())
            return;
        bucket->removeOne(account);
        if (bucket->isEmpty())
            byLabel.erase(bucket);
    }
};

Q_GLOBAL_STATIC(AccountRegistry, registry)

} // namespace

const QList<TParsedAccount*>& RegisteredAccounts() {
    static const QList<TParsedAccount*> none;
    return registry.isDestroyed() ? none : registry->accounts;
}

TParsedAccount* FindAccountByLabel(const QString& label) {
    if (registry.isDestroyed())
        return nullptr;
    AccountRegistry& r = *registry;
    // Rows of a file usually pass the very same label string: no need to compare texts.
    const bool sameLabel = (r.lastLookup.label.constData() == label.constData() &&
                            r.lastLookup.label.size() == label.size()) ||
                           r.lastLookup.label == label;
    if (r.lastLookup.generation == r.generation && sameLabel)
        return r.lastLookup.found;
    const auto bucket = r.byLabel.constFind(label);
    TParsedAccount* found = bucket == r.byLabel.constEnd() ? nullptr : bucket->constFirst();
    r.lastLookup.label = label;
    r.lastLookup.found = found;
    r.lastLookup.generation = r.generation;
    return found;
}

quint64 AccountRegistryGeneration() {
    return registry.isDestroyed() ? 0 : registry->generation;
}

void DestroyAllAccounts() {
    if (!registry.isDestroyed())
        registry->destroyAll();
}

namespace detail {

void RegisterAccount(TParsedAccount* account) {
    if (registry.isDestroyed())
        return;
    ++registry->generation;
    const Filed entry{registry->nextSerial++, account->AccountLabel()};
    registry->accounts.append(account);
    registry->filed.insert(account, entry);
    registry->file(account, entry);
}

void UnregisterAccount(TParsedAccount* account) {
    if (registry.isDestroyed())
        return;
    AccountRegistry& r = *registry;
    const auto entry = r.filed.constFind(account);
    if (entry == r.filed.constEnd())
        return;
    ++r.generation;
    r.unfile(account, entry->label);
    r.filed.erase(entry);
    // Accounts usually go last first (the end of the program, DestroyAllAccounts).
    if (!r.accounts.isEmpty() && r.accounts.constLast() == account)
        r.accounts.removeLast();
    else
        r.accounts.removeOne(account);
}

void AccountLabelChanged(TParsedAccount* account) {
    if (registry.isDestroyed())
        return;
    AccountRegistry& r = *registry;
    const auto entry = r.filed.find(account);
    if (entry == r.filed.end())
        return;
    const QString label = account->AccountLabel();
    if (label == entry->label)
        return;
    ++r.generation;
    r.unfile(account, entry->label);
    entry->label = label;
    r.file(account, *entry);
}

} // namespace detail

} // namespace ledgrin
