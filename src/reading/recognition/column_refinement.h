#pragma once

#include "reading/profiles/csv_config.h"
#include "reading/text/source_lines.h"

#include <QStringList>

namespace ledgrin {

struct TReadingContext;

// Column recognition beyond the literal keyword rules. Each step changes a role only
// where the literal result is implausible or missing, so a file the literal rules
// read right keeps its profile unchanged. Never throws; reads cells without moving
// the load's confirmed day/month order.

// After MatchHeaderColumns on a file with a header: a header naming a debit/credit
// indicator over indicator values ('CreditDebet' holding D and C) becomes the
// indicator column before any other role is matched; the folded word tables of
// more languages fill the roles the literal tables left empty ('Suma', 'Tytuł');
// a role whose column fails its data check (a date column without dates, a money
// column without amounts, a memo of numbers) is banned for that column and the
// matching runs again. An empty money-in or money-out column yields only to
// another column of the same role.
void RefineHeaderColumns(TReadingContext& context, const TSourceLines& lines, TCSVConfig& config);

// After GuessColumnsFromData: a date, money, memo or payee role that the literal
// rules filled and that neither the refined matching nor the data guess refilled
// goes back to the literal column (unless that column has another role now).
void KeepLiteralWhereNothingReplaced(const TCSVConfig& literal, TCSVConfig& config);

// The memo and payee of a file with a header, last: a payee column holding one
// value on every row (the account holder's own name) is dropped; a memo of a few
// repeated words ('DEBIT', 'CREDIT') yields to a richer memo-keyword column
// without a role; an investment-action column of sentences rather than action
// words becomes the memo too when it says more than the memo; with a payee and no
// memo, the column of the longest plain text (no numbers, dates, e-mail addresses
// or ID tokens) becomes the memo.
void RefineMemoAndPayee(TReadingContext& context, const TSourceLines& lines, TCSVConfig& config);

// After GuessColumnsFromData on a file without a header, whose memo the data gave:
// a second column of names ('International Card Services B V', 'Optimal BV'),
// plain text of several different values and at least kPayeeTextLength letters
// on average, becomes the payee, so that a row whose description is a code still
// names the other party. Of several, the one that says most.
void GuessPayeeWithoutHeader(TReadingContext& context, const TSourceLines& lines,
                             TCSVConfig& config);

} // namespace ledgrin
