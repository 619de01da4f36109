#pragma once

#include <QString>

namespace ledgrin {

// The OFX account-type word of a raw account-type text, through the account-type
// recogniser: "CHECKING", "CREDITCARD", "INVESTMENT", "CREDITLINE" or "SAVINGS";
// a text without a recognised word (and cash, asset, liability) is "CHECKING".
// ‘Visa Gold’ gives "CREDITCARD", ‘Brokerage’ "CHECKING".
QString OFXAccountType(const QString& rawType);

} // namespace ledgrin
