#pragma once

#include "reading/profiles/csv_config.h"
#include "reading/text/csv_split.h"
#include "reading/text/source_lines.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace ledgrin {

class TParsedTransaction;
struct TReadingContext;

// Row conversion: the data rows of a statement become TParsedTransaction objects
// under the rules of a mapping profile. Nothing here throws or reports an error:
// rows that give no date, amount or quantity are skipped, and the number of
// transactions made is the only report.

// Called once with the column names before the first row.
using TCSVHeaderCallback = std::function<void(const QStringList& header)>;
// Called for every data row visited: the 0-based index of its line in the line
// list, the column names, the row's cells (at least one per column name; views
// that hold only during the call, ToStringList keeps them), the profile and the
// source label. A true result stops the conversion at once: the rows converted
// so far stay appended, and the rules applied after the last row (see
// ParseCSVLines) are skipped.
using TCSVRowCallback =
    std::function<bool(unsigned rowNumber, const QStringList& header, const TLineCells& row,
                       const TCSVConfig& config, const QString& aLabel)>;

// Rules on top of the literal conversion below, for a load the user has not
// pinned down: each acts only where the literal result is implausible or
// missing. All off unless asked for.
struct TRowRules {
    // A row whose memo or payee is or starts with a balance phrase ('SALDO
    // INIZIALE', 'Closing balance') or a turnover phrase ('Apyvarta'), or that a
    // status column marks as never done ('DECLINED', 'REVERTED'), is dropped,
    // with or without an amount.
    bool DropBalanceAndStatusRows = false;
    // The date order is the user's default: when no date proves an order, the
    // file's own dates choose it (VoteDayMonthOrder).
    bool VoteDateOrder = false;
    // A 'Fee' column that no role reads, in a file without a 'Gross' column, is
    // subtracted from each row's amount (LoneFeeColumn).
    bool SubtractLoneFee = false;
};

// A row the rules dropped: its line (1-based), its description and why.
struct TDroppedRow {
    qint32 Line = 0;
    QString Text;
    QString Why;
};

// What settled the day/month order of a conversion.
enum class TDateOrderBasis {
    None,      // no date column: nothing was read
    Proved,    // a date cell proves it ('15/01/2024')
    Voted,     // the file's dates chose it (VoteDateOrder)
    Setting,   // the input date setting, which the rules leave alone
    Default,   // the input date setting at its default: the dates could not tell
    YearFirst, // every date is written year-first ('2019-11-02'): no order to choose
};

// What the conversion decided beyond the literal rules, for the user to read.
struct TRowNotes {
    bool DateOrderVoted = false; // the file's dates chose the order (VoteDateOrder)
    QString DateOrderWhy;        // 'proved by "15/01/2024"', '"31/12/17" reads only day-first'
    TDateOrderBasis DateOrderBasis = TDateOrderBasis::None;
    // The order the dates were read in: 0 month-first, 1 day-first, 2 year-first
    // (every date written year-first, '2019-11-02'); -1 without a date column.
    int DateOrder = -1;
    QList<TDroppedRow> Dropped;
};

// Reads every data row of `lines` (prepared source lines; leading blank lines are
// removed from the list) with `config`:
// - `columnNames`, when given, receives the column names and is left to the caller;
// - `onHeader` and `onRow`, when given, see the header and every data row;
// - `transactions`, when given, receives one transaction per converted row, each
//   filed under its account (the account owns it), with Row() its position in the
//   list + 1, and UndatedLine() its line + 1 when its date could not be read.
//   Transactions already in the list are left alone.
// Returns the number of transactions appended.
//
// After the last row, and over the transactions of this call only: when an
// indicator column marked credits but never a debit, the unmarked rows become
// debits; when the rows proved another day/month order than the one assumed, the
// preferred order becomes the proved one and the dates are read again; with a
// balance column, each account of these rows gets the balance of its latest row
// that has one (of one day's rows, the last in the file's own date order).
// Dates are read with the load's recogniser (`context`), which switches dots on as
// date separators at the start (a date written with '/' or '-' switches them off)
// and ends with the day/month order the rows settled.
int ParseCSVLines(TReadingContext& context, TSourceLines& lines, const TCSVConfig& config,
                  QStringList* columnNames, const QString& aLabel, const TCSVRowCallback& onRow,
                  const TCSVHeaderCallback& onHeader, QList<TParsedTransaction*>* transactions);
// The same with `rules` on top; `notes`, when given, receives what they did.
int ParseCSVLines(TReadingContext& context, TSourceLines& lines, const TCSVConfig& config,
                  QStringList* columnNames, const QString& aLabel, const TCSVRowCallback& onRow,
                  const TCSVHeaderCallback& onHeader, QList<TParsedTransaction*>* transactions,
                  const TRowRules& rules, TRowNotes* notes);
// The same over decoded lines (leading blank lines are removed from the list).
int ParseCSVLines(TReadingContext& context, QStringList& lines, const TCSVConfig& config,
                  QStringList* columnNames, const QString& aLabel, const TCSVRowCallback& onRow,
                  const TCSVHeaderCallback& onHeader, QList<TParsedTransaction*>* transactions);
int ParseCSVLines(TReadingContext& context, QStringList& lines, const TCSVConfig& config,
                  QStringList* columnNames, const QString& aLabel, const TCSVRowCallback& onRow,
                  const TCSVHeaderCallback& onHeader, QList<TParsedTransaction*>* transactions,
                  const TRowRules& rules, TRowNotes* notes);

// Fills `transaction` (fresh and untouched) from one row's cells and files it under
// its account (named by the account cells, else the source's default account).
// True when the row gave a date, an amount or a quantity.
bool ParseCSVRow(TReadingContext& context, const QStringList& columnNames, const QStringList& row,
                 TParsedTransaction& transaction, const QString& aLabel, const TCSVConfig& config);

// A negative value becomes AmountOut (AmountIn 0); any other becomes AmountIn (AmountOut 0).
void SetSignedAmount(TParsedTransaction& transaction, double value);

} // namespace ledgrin
