#pragma once

#include <QString>

namespace ledgrin {

// Word lists of row conversion.

// Debit indicator texts, each wrapped in commas: an indicator cell V is a debit
// when "," + V + "," occurs in it.
const QString& DebitIndicatorValues();

// Memo beginnings of balance and total rows (opening balance, subtotals and the
// like), a comma text of quoted keywords for TMatchHelper::Match (starts-with).
const QString& BalanceAndTotalKeywords();

// Transaction type texts accepted as an investment action: V + "," occurs in it.
const QString& InvestmentActionValues();

// Marks in a memo that end the security name (" CL A " in "ACME CORP CL A COMMON"),
// in the order they are tried.
const QStringList& SecurityNameCutMarks();

} // namespace ledgrin
