/*
 * Keeps the account panel's list of accounts and the entries each starts with, and reads and
 * writes remembered entries as name=value lines whose names are compared without regard to case.
 * Update merges accounts that share a label and moves their transactions, then hands each kept
 * account to Add. Add gives the account its panel position as OrderID and a starting type and ID,
 * preferring remembered entries for that position. ChangeAccountID and ChangeAccountType store the
 * user's edits both on the account and in MemorizedAccountMapping. Memorize later collects the
 * target IDs that differ from both the account's own number and the ID Add proposed.
 */
#include "app/account_mapping.h"

#include "model/parsed_account.h"
#include "model/parsed_transaction.h"
#include "model/text.h"
#include "writing/ofx_account_type.h"

namespace ledgrin {

namespace {

// Returns the index of the first line whose name part matches name without regard to case, or -1.
// The name part is the text before the first '=', or the whole line when it has none.
qsizetype FindName(const QStringList& lines, const QString& name) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QStringView lineName = eq < 0 ? QStringView(line) : QStringView(line).left(eq);
        if (lineName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Position 2 gives "T2".
QString TypeKey(qsizetype n) {
    return QStringLiteral("T") + QString::number(n);
}

// The key holds the account's type as well as its position, so an ID remembered for position 0 of
// one type is not offered to a position-0 account of another type.
QString IdKey(const TParsedAccount* a, qsizetype n) {
    return QStringLiteral("A") + TParsedAccount::GetAccountRawType(a->AccountType()) +
           QString::number(n);
}

} // namespace

QString NameValue(const QStringList& lines, const QString& name) {
    const qsizetype i = FindName(lines, name);
    if (i < 0)
        return QString();
    const QString& line = lines.at(i);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // A matching line without '=' gives an empty value, the same as a missing name.
    return eq < 0 ? QString() : line.mid(eq + 1);
}

void SetNameValue(QStringList& lines, const QString& name, const QString& value) {
    const qsizetype i = FindName(lines, name);
    // Only the first matching line is removed; later lines with the same name stay.
    if (value.isEmpty()) {
        if (i >= 0)
            lines.removeAt(i);
        return;
    }
    const QString line = name + QLatin1Char('=') + value;
    if (i >= 0)
        lines[i] = line;
    else
        lines.append(line);
}

const QStringList& TAccountMapping::AccountTypeEntries() {
    static const QStringList entries = {QStringLiteral("CHECKING"), QStringLiteral("SAVINGS"),
                                        QStringLiteral("CREDITCARD"), QStringLiteral("CREDITLINE"),
                                        QStringLiteral("INVESTMENT")};
    return entries;
}

QList<TAccountPanelEntry> TAccountMapping::PanelEntries() const {
    QList<TAccountPanelEntry> entries;
    entries.reserve(FMappedAccounts.size());
    for (const TParsedAccount* a : FMappedAccounts)
        entries.append({a->AccountLabel(), a->TargetAccountID(), a->TargetAccountRawType()});
    return entries;
}

void TAccountMapping::Update(const QList<TParsedTransaction*>& transactions) {
    QList<TParsedAccount*> kept;
    QStringList keptLabels;
    // Rows come in runs of one account, which goes where the run's first row went.
    TParsedAccount* last = nullptr;
    TParsedAccount* lastKept = nullptr;
    for (TParsedTransaction* t : transactions) {
        TParsedAccount* a = t ? t->Account() : nullptr;
        if (!a)
            continue;
        if (a == last) {
            if (lastKept != a)
                t->SwitchAccount(lastKept);
            continue;
        }
        const QString label = a->AccountLabel();
        qsizetype found = -1;
        // Labels are compared without regard to case: "Visa" and "VISA" become one account, and
        // the one met first is kept.
        for (qsizetype i = 0; i < keptLabels.size(); ++i) {
            if (keptLabels.at(i).compare(label, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            kept.append(a);
            keptLabels.append(label);
        } else if (kept.at(found) != a) {
            t->SwitchAccount(kept.at(found));
        }
        last = a;
        lastKept = found < 0 ? a : kept.at(found);
    }
    // Add runs only after the whole list is grouped, so panel positions follow first appearance.
    for (TParsedAccount* a : kept)
        Add(a);
}

void TAccountMapping::Add(TParsedAccount* a) {
    // A null or already listed account is ignored, so each account gets one position.
    if (!a || FMappedAccounts.contains(a))
        return;
    // n is the position before appending; the first account gets 0.
    const qsizetype n = FMappedAccounts.size();
    FMappedAccounts.append(a);
    a->SetOrderID(qint32(n));

    // The type entry starts from the account's type code, which also knows the
    // type a row conversion read from the account's name ('Visa Gold').
    const QStringList& entries = AccountTypeEntries();
    QString type = OFXAccountType(TParsedAccount::GetAccountRawType(a->AccountType()));
    // A type code whose OFX text is not one of the entries falls back to the first entry,
    // "CHECKING".
    if (!entries.contains(type))
        type = entries.first();
    const QString rememberedType = NameValue(MemorizedAccountMapping, TypeKey(n));
    // A remembered type for this position wins only when it is one of the entries; any other
    // remembered text is ignored.
    if (entries.contains(rememberedType))
        type = rememberedType;
    a->SetTargetAccountRawType(type);

    // An account without a number gets one as its target only: writing it into
    // the account's own number would change the label the next file's rows look
    // the account up by, and split one account of two files into two.
    QString id = a->AccountID();
    // At position 2 an account without a number gets 10000001 + 2 = 10000003.
    if (id.isEmpty())
        id = QString::number(FirstGeneratedAccountID + n);
    // The proposal is recorded before a remembered ID replaces it, so Memorize can tell an ID the
    // user chose from the one offered.
    FProposedIDs.insert(a, id);
    const QString rememberedId = NameValue(MemorizedAccountMapping, IdKey(a, n));
    if (!rememberedId.isEmpty())
        id = rememberedId;
    a->SetTargetAccountID(id);
}

void TAccountMapping::ChangeAccountID(qsizetype n, const QString& text) {
    if (n < 0 || n >= FMappedAccounts.size())
        return;
    TParsedAccount* a = FMappedAccounts.at(n);
    // The ID is trimmed first; an empty result removes the remembered line through SetNameValue.
    const QString id = TrimText(text);
    a->SetTargetAccountID(id);
    SetNameValue(MemorizedAccountMapping, IdKey(a, n), id);
}

void TAccountMapping::ChangeAccountType(qsizetype n, const QString& entry) {
    if (n < 0 || n >= FMappedAccounts.size())
        return;
    // An empty entry removes the remembered type for this position.
    FMappedAccounts.at(n)->SetTargetAccountRawType(TrimText(entry));
    SetNameValue(MemorizedAccountMapping, TypeKey(n), entry);
}

void TAccountMapping::Memorize() {
    for (TParsedAccount* a : FMappedAccounts) {
        const QString& target = a->TargetAccountID();
        // A new target goes to the front, so after the loop the last panel account's new ID comes
        // first.
        if (!target.isEmpty() && target != a->AccountID() && target != FProposedIDs.value(a) &&
            !MemorizedAccounts.contains(target))
            MemorizedAccounts.prepend(target);
    }
    // The oldest IDs are dropped from the back until ten remain.
    while (MemorizedAccounts.size() > MaxMemorizedAccounts)
        MemorizedAccounts.removeLast();
}

} // namespace ledgrin
