#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace ledgrin {

class TParsedAccount;
class TParsedTransaction;

// What one group of the account panel shows.
struct TAccountPanelEntry {
    QString Caption;     // the account's label
    QString AccountID;   // the "Account ID:" text: the account's target number
    QString AccountType; // the "Account Type:" entry: the account's target type
};

// The account panel without its controls: which accounts of the loaded
// transactions get an "Account ID:" and "Account Type:" entry, what those
// entries start with, and what the program remembers of them between runs.
class TAccountMapping {
public:
    // Most remembered account IDs, newest first.
    static constexpr qsizetype MaxMemorizedAccounts = 10;
    // An account without a number gets 10000001 + its panel position.
    static constexpr qint64 FirstGeneratedAccountID = 10000001;

    // The entries of every "Account Type:" box. "INVESTMENT" is offered too, so
    // an investment account keeps its type instead of turning into "CHECKING".
    static const QStringList& AccountTypeEntries();

    // The accounts of the panel, in panel order (not owned).
    const QList<TParsedAccount*>& MappedAccounts() const { return FMappedAccounts; }

    // Remembered account IDs (the items of every "Account ID:" box), newest first.
    QStringList MemorizedAccounts;
    // Remembered panel entries as name=value lines: "T<n>" the type chosen for
    // position n, "A<type text><n>" the ID entered for position n of an account
    // of that type (type text as GetAccountRawType gives it).
    QStringList MemorizedAccountMapping;

    // One entry per account of the panel, in panel order.
    QList<TAccountPanelEntry> PanelEntries() const;

    // Empties the panel (the list was cleared).
    void Clear() {
        FMappedAccounts.clear();
        FProposedIDs.clear();
    }

    // After a load: per account label (compared without regard to case) the first
    // account met in list order is kept and later transactions under another
    // account with that label move to it; then every kept account joins the panel
    // in order of first appearance.
    void Update(const QList<TParsedTransaction*>& transactions);

    // Puts account a on the panel unless it is there: its position becomes its
    // OrderID; its type and ID entries start from the account (or the remembered
    // entries of that position) and become its TargetAccountRawType and
    // TargetAccountID. An account without a number gets a generated target ID
    // (its own AccountID stays empty, so its label stays the same).
    void Add(TParsedAccount* a);

    // The user typed an ID / chose a type in the entries of panel position n.
    // Positions outside the panel are ignored.
    void ChangeAccountID(qsizetype n, const QString& text);
    void ChangeAccountType(qsizetype n, const QString& entry);

    // After a conversion: every target ID the user entered (one that differs from
    // the account's own and the proposed ID) joins the front of
    // MemorizedAccounts, which keeps the newest ten.
    void Memorize();

private:
    QList<TParsedAccount*> FMappedAccounts;
    QHash<const TParsedAccount*, QString> FProposedIDs; // the ID each entry started with
};

// TStrings-style name=value access: the value of the first line whose name
// (text before the first "=") equals name without regard to case.
QString NameValue(const QStringList& lines, const QString& name);
// Sets the value of name (replacing the first such line or appending one); an
// empty value removes the line.
void SetNameValue(QStringList& lines, const QString& name, const QString& value);

} // namespace ledgrin
