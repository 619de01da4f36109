#pragma once

#include "reading/profiles/csv_config.h"
#include "reading/text/source_lines.h"

#include <QStringList>

namespace ledgrin {

struct TReadingContext;

// The statement's own account on every row, for a file that holds several
// accounts ('IRA Account', 'Brokerage'; 'checking1', 'creditcard1'): a column
// headed by an account word ('Account Number', 'Kontonummer', 'Account',
// 'Számla', whole headers only, so 'Tegenrekening' and 'Ellenoldali számlaszám',
// the other party's, never count) becomes the account number or the account
// name, when every row names an account and each account comes back on other
// rows (at most half as many accounts as rows). A column with one value on every
// row (a file of one account) is left alone, so such a file keeps its single
// statement; so is one of the other party's numbers, empty on some rows or
// different on nearly every row. A name column alone also
// gives the account number, so that each account's statement is told apart by
// its ACCTID. An account column the payee or the memo role had taken ('Account
// Name' matched as a payee word) leaves that role. Run last, after the memo and payee are settled;
// reads cells without moving the date recogniser's confirmed order.
void RecogniseAccountColumns(TReadingContext& context, const TSourceLines& lines,
                             TCSVConfig& config);

} // namespace ledgrin
