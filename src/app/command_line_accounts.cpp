/*
 * Gives loaded accounts the number, OFX type and currency that a windowless run asks for, from two
 * sources. A profile's output fields apply to the account of each transaction read with that
 * profile. The --account-id and --account-type options apply only when exactly one account was
 * loaded. ApplyAccountOptions calls CheckAccountType first, so a bad type is reported before the
 * account count is checked.
 */
#include "app/command_line_accounts.h"

#include "model/parsed_account.h"
#include "model/parsed_transaction.h"
#include "model/text.h"

#include <QSet>

namespace ledgrin {

void ApplyProfileOutput(const TCSVConfig& profile, const QList<TParsedTransaction*>& transactions) {
    const QString id = TrimText(profile.OutputAccountID);
    const QString type = TrimText(profile.OutputAccountOFXType);
    const QString currency = TrimText(profile.OutputCurrency);
    // With none of the three fields set there is nothing to write, so the scan of the transactions
    // is skipped.
    if (id.isEmpty() && type.isEmpty() && currency.isEmpty())
        return;
    // Many transactions share one account, so the set makes each account receive the values once;
    // transactions without an account are skipped.
    QSet<TParsedAccount*> done;
    for (TParsedTransaction* t : transactions) {
        TParsedAccount* account = t->Account();
        if (!account || done.contains(account))
            continue;
        done.insert(account);
        if (!id.isEmpty())
            account->SetTargetAccountID(id);
        if (!type.isEmpty())
            account->SetTargetAccountRawType(type);
        if (!currency.isEmpty() && account->Currency().isEmpty())
            account->SetCurrency(currency);
    }
}

bool CheckAccountType(const TCommandLineOptions& given, QString& type, QString& error) {
    type.clear();
    if (!given.AccountType)
        return true;
    // "creditcard", "Credit Card"
    const QString wanted = TrimText(*given.AccountType).toUpper().remove(QLatin1Char(' '));
    for (const QString& entry : CommandLineAccountTypes())
        if (entry == wanted)
            type = entry;
    if (!type.isEmpty())
        return true;
    error = QStringLiteral("--account-type: \"%1\" is not one of: %2")
                .arg(*given.AccountType, CommandLineAccountTypes().join(QStringLiteral(", ")));
    return false;
}

bool ApplyAccountOptions(const TCommandLineOptions& given, const QList<TParsedAccount*>& accounts,
                         QString& error) {
    if (!given.AccountID && !given.AccountType)
        return true;
    QString type;
    if (!CheckAccountType(given, type, error))
        return false;
    // When both options are given, the error names --account-id.
    const QString option =
        given.AccountID ? QStringLiteral("--account-id") : QStringLiteral("--account-type");
    if (accounts.size() != 1) {
        error = QStringLiteral("%1 is for a file of one account; the input holds %2")
                    .arg(option)
                    .arg(accounts.isEmpty() ? QStringLiteral("none")
                                            : QStringLiteral("%1 accounts").arg(accounts.size()));
        return false;
    }
    TParsedAccount* account = accounts.first();
    if (given.AccountID) {
        const QString id = TrimText(*given.AccountID);
        if (id.isEmpty()) {
            error = QStringLiteral("--account-id: the account number is empty");
            return false;
        }
        account->SetTargetAccountID(id);
    }
    // type is empty when only --account-id was given, so the account's type is left as it was.
    if (!type.isEmpty())
        account->SetTargetAccountRawType(type);
    return true;
}

} // namespace ledgrin
