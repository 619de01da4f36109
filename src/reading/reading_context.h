#pragma once

#include "reading/dates/date_helper.h"
#include "reading/dates/date_locale.h"
#include "reading/text/csv_split.h"
#include "reading/text/source_lines.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace ledgrin {

// What a load is asked to read with: the user's input-date choice ("M/D/Y",
// "D/M/Y", "Y/M/D"), the year for dates written without one (0: the clock's),
// and "Parse as is".
struct TReadingOptions {
    QString DateFormat = QStringLiteral("M/D/Y");
    int DefaultYear = 0;
    bool ParseAsIs = false;
};

// Everything one load reads with and changes as it goes: the date recogniser
// (its day/month order, years, dot rule and recent readings), the field
// separator candidates and "Parse as is". One context per load, built by its
// caller from the options; the reading routines take it by reference and keep
// no state of their own, so two loads never see each other's state and a load
// may run on any thread.
struct TReadingContext {
    // The start state for the system locale, or for `locale`.
    TReadingContext();
    explicit TReadingContext(const TDateLocale& locale);
    explicit TReadingContext(const TReadingOptions& options,
                             const TDateLocale& locale = TDateLocale::System());

    TDateHelper Dates;
    // The candidates of separator detection in the order ties are broken:
    // comma, tab, semicolon, pipe at first; every detection moves its preferred
    // separator to the front (an unknown one joins the list for good).
    QList<QChar> SeparatorCandidates;
    // "Parse as is": the first line is data and the columns are Field1, Field2, ...
    bool ParseAsIs = false;

    // SplitCSVLine, and what its cells say of the file's dates: a cell that
    // reads as a date written with "/" or "-" ('01/02/2024', '2024-01-02') shows
    // that this file writes no dates with dots, so dots stop counting as date
    // separators for the rest of the load. True when this line did that.
    bool SplitLine(QStringView line, QStringList& fields, QChar separator,
                   qsizetype maxCells = kAllCells);
    // The same into views (TLineCells).
    bool SplitLine(QStringView line, TLineCells& cells, QChar separator,
                   qsizetype maxCells = kAllCells);
    // Line i of lines read into `line` and split into cells as SplitLine splits
    // it (TSourceLines::ReadLineCells). False when the line holds no separator:
    // nothing is split then, and nothing learnt of the dates.
    bool ReadLineCells(const TSourceLines& lines, qsizetype i, QString& line, TLineCells& cells,
                       QChar separator, qsizetype maxCells = kAllCells);
};

// The first of `fields` that holds a "/" or a "-" and reads as a date with
// `dates` as they stand, or -1. Cells that can never be a date ('-136,05') are
// not read. Reading may move the confirmed day/month order, as every reading does.
qsizetype FindSlashOrHyphenDate(const QStringList& fields, TDateHelper& dates);
qsizetype FindSlashOrHyphenDate(std::span<const QStringView> cells, TDateHelper& dates);

} // namespace ledgrin
