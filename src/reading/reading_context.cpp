#include "reading/reading_context.h"

#include "reading/dates/date_reading.h"

namespace ledgrin {

namespace {

QList<QChar> initialSeparatorCandidates() {
    return {QChar(u','), QChar(u'\t'), QChar(u';'), QChar(u'|')};
}

} // namespace

TReadingContext::TReadingContext() : TReadingContext(TDateLocale::System()) {}

TReadingContext::TReadingContext(const TDateLocale& locale)
    : Dates(locale), SeparatorCandidates(initialSeparatorCandidates()) {}

TReadingContext::TReadingContext(const TReadingOptions& options, const TDateLocale& locale)
    : TReadingContext(locale) {
    Dates.SetPreferredDateFormat(options.DateFormat);
    if (options.DefaultYear > 0)
        Dates.SetDefaultYear(options.DefaultYear);
    ParseAsIs = options.ParseAsIs;
}

bool TReadingContext::SplitLine(QStringView line, QStringList& fields, QChar separator,
                                qsizetype maxCells) {
    SplitCSVLine(line, fields, separator, maxCells);
    if (!Dates.IsDotConsideredAsSeparator() || FindSlashOrHyphenDate(fields, Dates) < 0)
        return false;
    Dates.ConsiderDotAsSeparator(false);
    return true;
}

qsizetype FindSlashOrHyphenDate(const QStringList& fields, TDateHelper& dates) {
    // The cheap tests first: a reading costs far more, and a negative amount
    // ('-136,05') has a hyphen but is never a date.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& cell = fields.at(i);
        if (HasSlashOrHyphen(cell) && !IsNeverADate(cell) && dates.IsDate(cell, false))
            return i;
    }
    return -1;
}

} // namespace ledgrin
