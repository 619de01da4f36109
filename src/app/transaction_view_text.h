#pragma once

#include "app/session_options.h"
#include "app/transaction_list.h"
#include "app/transaction_view.h"

#include <QString>

namespace ledgrin {

// How a column of the list sorts, by its position among the view's columns
// (Row #, Date, Amount, Deposit, Withdrawal by their values; the rest by text).
TSortKey SortKeyOfColumn(int column);

// Hands a "Show Dates:" choice to the view: its entry ("MM/DD/YYYY",
// "DD.MM.YYYY", ...) is the pattern of its dates.
void SetShowDates(TShowDates display, TParsedTransactionView& view);

// The list as text: a line of column titles, then one line per row in display
// order, cells separated by tabs (a tab or line break inside a cell becomes a
// blank), as the view shows them. Columns empty in every row are left out.
// Every line ends with "\n".
QString TransactionListText(const TTransactionList& list, const TParsedTransactionView& view);

} // namespace ledgrin
