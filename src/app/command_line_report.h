#pragma once

#include "app/command_line_load.h"
#include "app/messages.h"
#include "writing/ofx_targets.h"

#include <QString>

namespace ledgrin {

class TSession;
class TTransactionList;

// What a run without a window tells about each input it loaded, on its message
// channel (standard error), right after the load:
// - always: a profile that no longer fits the file, and every row whose date
//   cannot be read, which a written file (writing) dates today (the first
//   kNamedUndatedRows by line and cell, then how many more);
// - with verbose: what was recognised (separator, header line, columns, date
//   order) and how many transactions the file gave.
void ReportInputLoad(TSession& session, const TInputLoaded& input, bool writing, bool verbose,
                     IMessageSink& messages);

inline constexpr int kNamedUndatedRows = 100;

// How many statements the writer makes of the ticked rows of list for target:
// one per run of rows of the same account within each message set (one per
// row for a target that wants each transaction apart).
int CountStatements(const TTransactionList& list, TOFXTarget target);

// "26 transactions in 1 statement written to out.ofx"
QString ConversionSummary(int transactions, int statements, const QString& output);

} // namespace ledgrin
