/*
 * Builds the state for one load and wraps CSV splitting so that each split line also teaches the
 * date recogniser. Once any cell reads as a date written with "/" or "-", dots stop counting as
 * date separators. All three split routines share this step through settleDotsFrom, which returns
 * true only for the line that made the switch. The options constructor delegates to the locale
 * one, then applies the preferred format, a positive default year and ParseAsIs.
 */
#include "reading/reading_context.h"

#include "reading/dates/date_reading.h"

namespace ledgrin {

namespace {

// This order is the tie-break order of separator detection at the start of a load.
QList<QChar> initialSeparatorCandidates() {
    return {QChar(u','), QChar(u'\t'), QChar(u';'), QChar(u'|')};
}

template <class Cells> qsizetype findSlashOrHyphenDate(const Cells& cells, TDateHelper& dates) {
    // The cheap tests first: a reading costs far more, and a negative amount
    // ('-136,05') has a hyphen but is never a date.
    qsizetype i = 0;
    // i counts every cell, including the ones skipped here, so the result is the cell's index
    // within cells.
    for (const QStringView cell : cells) {
        if (HasSlashOrHyphen(cell) && !IsNeverADate(cell) && dates.IsDate(cell, false))
            return i;
        ++i;
    }
    return -1;
}

// What the cells of a line say of the file's dates (see SplitLine).
template <class Cells> bool settleDotsFrom(const Cells& cells, TDateHelper& dates) {
    // The dot rule is tested first, so once dots are off no line pays for further date readings
    // here. Later lines then return false.
    if (!dates.IsDotConsideredAsSeparator() || findSlashOrHyphenDate(cells, dates) < 0)
        return false;
    dates.ConsiderDotAsSeparator(false);
    return true;
}

} // namespace

TReadingContext::TReadingContext() : TReadingContext(TDateLocale::System()) {}

TReadingContext::TReadingContext(const TDateLocale& locale)
    : Dates(locale), SeparatorCandidates(initialSeparatorCandidates()) {}

TReadingContext::TReadingContext(const TReadingOptions& options, const TDateLocale& locale)
    : TReadingContext(locale) {
    Dates.SetPreferredDateFormat(options.DateFormat);
    // A DefaultYear of 0 or below leaves the recogniser's own default year unchanged.
    if (options.DefaultYear > 0)
        Dates.SetDefaultYear(options.DefaultYear);
    ParseAsIs = options.ParseAsIs;
}

bool TReadingContext::SplitLine(QStringView line, QStringList& fields, QChar separator,
                                qsizetype maxCells) {
    SplitCSVLine(line, fields, separator, maxCells);
    return settleDotsFrom(fields, Dates);
}

bool TReadingContext::SplitLine(QStringView line, TLineCells& cells, QChar separator,
                                qsizetype maxCells) {
    SplitCSVLine(line, cells, separator, maxCells);
    return settleDotsFrom(cells.Views(), Dates);
}

bool TReadingContext::ReadLineCells(const TSourceLines& lines, qsizetype i, QString& line,
                                    TLineCells& cells, QChar separator, qsizetype maxCells) {
    if (!lines.ReadLineCells(i, line, cells, separator, maxCells))
        return false;
    // Whether this line switched the dot rule is dropped; the return value only tells whether the
    // line held a separator.
    settleDotsFrom(cells.Views(), Dates);
    return true;
}

qsizetype FindSlashOrHyphenDate(const QStringList& fields, TDateHelper& dates) {
    return findSlashOrHyphenDate(fields, dates);
}

qsizetype FindSlashOrHyphenDate(std::span<const QStringView> cells, TDateHelper& dates) {
    return findSlashOrHyphenDate(cells, dates);
}

} // namespace ledgrin
