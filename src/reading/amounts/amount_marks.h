#pragma once

#include <QStringView>

namespace ledgrin {

// `s` without the currency code or sign written before or after its number:
// 'PLN 12,50', '12,50 zł', '1 234,56 Kč', 'kr 100,00', '4.750 AUD', and
// 'د.ا.‏4.750' with its right-to-left mark. `s` itself when it has none. Marks
// the amount reading removes on its own ('USD', 'EUR', 'GBP', '$', '€', '£', '¥')
// and the debit and credit marks ('CR', 'DR', 'D') are left to it.
QStringView WithoutCurrencyMark(QStringView s);
// The same, every mark compared plainly with every entry of its table; tests
// compare the two.
QStringView WithoutCurrencyMarkReference(QStringView s);

} // namespace ledgrin
