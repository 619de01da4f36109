/*
 * Maps a raw account-type text to the OFX account-type word. Any recognised type without its own
 * case, and an unknown one, is written as CHECKING.
 */
#include "writing/ofx_account_type.h"

#include "model/account_type.h"

namespace ledgrin {

QString OFXAccountType(const QString& rawType) {
    switch (AccountTypeFromText(rawType)) {
    case CreditCardAccount:
        return QStringLiteral("CREDITCARD");
    case InvestmentAccount:
        return QStringLiteral("INVESTMENT");
    case CreditLineAccount:
        return QStringLiteral("CREDITLINE");
    case SavingAccount:
        return QStringLiteral("SAVINGS");
    default:
        return QStringLiteral("CHECKING");
    }
}

} // namespace ledgrin
