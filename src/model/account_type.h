#pragma once

#include <QString>
#include <QtGlobal>

namespace ledgrin {

// Account type codes (`TParsedAccount::AccountType`, one byte).
enum AccountTypeCode : quint8 {
    UnknownAccount = 0,
    ChequingAccount = 1,
    CreditCardAccount = 2,
    CashAccount = 3,
    InvestmentAccount = 4,
    AssetAccount = 5,
    LiabilityAccount = 6,
    CreditLineAccount = 7,
    SavingAccount = 8,
};

// The code whose words the upper-cased text contains; groups are tried in the
// order chequing, cash, credit line, saving, investment, credit card and the
// first hit wins (‘BANK OF X VISA’ is chequing). No word: UnknownAccount.
quint8 AccountTypeFromText(const QString& text);

// The type text of a code ("CHEQUING", "CREDITCARD", …); "UNKNOWN" above 8.
QString AccountTypeText(quint8 code);

} // namespace ledgrin
