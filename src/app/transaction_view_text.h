#pragma once

#include "app/session_options.h"
#include "app/transaction_list.h"

#include <QString>

namespace ledgrin {

// How a column of the list sorts, by its position among the view's columns
// (Row #, Date, Amount, Deposit, Withdrawal by their values; the rest by text).
TSortKey SortKeyOfColumn(int column);

// Hands a "Show Dates:" choice to the views: its entry ("MM/DD/YYYY",
// "DD.MM.YYYY", ...) is the pattern of their dates.
void SetShowDates(TShowDates display);

// The list as text: a line of column titles, then one line per row in display
// order, cells separated by tabs (a tab or line break inside a cell becomes a
// blank). Columns empty in every row are left out. Every line ends with "\n".
QString TransactionListText(const TTransactionList& list);

} // namespace ledgrin
