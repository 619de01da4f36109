#pragma once

#include "reading/profiles/csv_config.h"
#include "reading/text/source_lines.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace ledgrin {

struct TReadingContext;

// Column recognition: a complete mapping profile worked out from the source lines
// alone. It chooses the separator, finds the header line by its keywords, assigns
// columns to fields by matching header texts against the keyword tables
// (reading/recognition/column_keywords.h), then looks at the data cells for what the header
// did not give. Never fails: a file without a recognisable header gets roles from
// its data only, and one without dates or amounts a profile with those roles empty.
// Asks the load's date recogniser about cells, which may move its confirmed
// day/month order; with the context's "Parse as is" the first line is data and the
// columns are Field1, Field2, ...

// Fills `config` from `lines` (prepared source lines). The profile's date format is
// the date recogniser's current format.
void DetectCSVStructure(TReadingContext& context, const TSourceLines& lines, TCSVConfig& config);
// The same with the separator given by the user instead of detected (a null
// separator: detected).
void DetectCSVStructure(TReadingContext& context, const TSourceLines& lines, TCSVConfig& config,
                        QChar separator);

// The 0-based index of the header line: the first line that carries more than two
// header words and no cell that looks like data; a line that starts the data
// right after a preamble line; else 0. Scores lines up to about index 1000.
int FindHeaderLine(TReadingContext& context, const TSourceLines& lines, QChar separator);

// Whether the line with 1-based number `lineNumber` can be a header: it has text
// and no cell that looks like a number ('12', '(5)', '-3-').
bool LooksLikeHeaderLine(TReadingContext& context, const TSourceLines& lines, QChar separator,
                         int lineNumber);

// Assigns columns from the header texts: exact matches first, then starts-with,
// then contains; every column gets at most one role.
void MatchHeaderColumns(TReadingContext& context, const TSourceLines& lines, TCSVConfig& config);

// Fills the roles the header did not give from the data cells: the date column,
// one amount column or a debit/credit pair, an indicator, a currency, a cleared
// mark and the memo. True when every column ended with a role.
bool GuessColumnsFromData(TReadingContext& context, const TSourceLines& lines, TCSVConfig& config);

// One letter per cell: `emptyLetter` for an empty cell, D a date, F a number with
// a fraction ('12.50'), N a whole number, S anything else.
QString GetRowSignature(TReadingContext& context, const QStringList& fields, QChar emptyLetter);

} // namespace ledgrin
