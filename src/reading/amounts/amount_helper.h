#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace ledgrin {

// Money cells in their many spellings: '$1,234.56', '1.234,56 €', '(12.50)',
// '12.50-', '12.50 CR', 'USD 100', '1 234,56', '1'234.50'. None of these functions
// throws, keeps state or needs the heap for cells of ordinary size.

// The largest amount accepted; a larger positive value is no amount.
inline constexpr double kMaxAmount = 999999999999.99;

// The decimal separator of the user's number format, read once from the system
// locale ('.' when it has none).
QChar LocaleDecimalSeparator();

// `s` with currency marks removed and every negative marker turned into a minus:
// '(12.50)' gives '-12.50', '12.50 DR' gives '12.50-', 'USD 100' gives ' 100'.
// Decides the separators only for the '1.234,56' form, which becomes '1234.56'.
QString NormalizeAmountText(QStringView s);

// True and the signed amount in `value` when `s` is an amount; false and 0
// otherwise. Texts over 120 characters are never amounts. When not `strict`,
// leading and trailing characters that cannot belong to a number are dropped
// ('abc 12.50' gives 12.5); when `strict` they make the text no amount.
// '1,234' has thousands commas, '12,5', '12,50' and '0,1234' decimal ones.
bool TryStrToAmount(QStringView s, double& value, bool strict);
// The same with an explicit decimal separator instead of the locale's.
bool TryStrToAmount(QStringView s, double& value, bool strict, QChar decimalSeparator);
// TryStrToAmount without its shortcut for plain spellings ('-4.85', '1.234,56'):
// every text takes the general clean-up. The shortcut must give the same
// answer and the same double; tests compare them.
bool TryStrToAmountReference(QStringView s, double& value, bool strict, QChar decimalSeparator);

// The lenient conversion's amount, or 0 when `s` is no amount.
double StrToAmount(QStringView s);

// False for an empty text, else the strict conversion's answer.
bool IsAmount(QStringView s);

// True for a number in exponent form above kMaxAmount, such as '4.12345E+15': the
// way a spreadsheet shows a long card or account number.
bool IsExponentNumber(QStringView s);
bool IsExponentNumber(QStringView s, QChar decimalSeparator);

} // namespace ledgrin
