/*
 * Builds the date facts that recognition needs from a QLocale. Fallback gives "/", "M/D/Y" and
 * English month names. FromQLocale starts from that fallback and overwrites a field only where the
 * locale supplies a non-empty value; it takes the separator from the first unquoted character of
 * the short format that is neither a letter nor a space. System reads the system locale once and
 * hands out the same object afterwards.
 */
#include "reading/dates/date_locale.h"

#include <QLocale>

namespace ledgrin {

namespace {

// 'dd.MM.yy' separates with '.', 'yyyy-MM-dd' with '-'; quoted literals and spaces
// are not separators.
QString separatorOf(const QString& format) {
    // Toggled by each apostrophe, so everything between a pair of quotes is skipped.
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !c.isLetter() && !c.isSpace())
            return QString(c);
    }
    // A format made only of letters, spaces and quoted text, such as "d MMMM yyyy", gets "/".
    return QStringLiteral("/");
}

} // namespace

TDateLocale TDateLocale::Fallback() {
    static const char* const kShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const kLong[12] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    TDateLocale fallback;
    fallback.dateSeparator = QStringLiteral("/");
    fallback.shortDateFormat = QStringLiteral("M/D/Y");
    for (int i = 0; i < 12; ++i) {
        fallback.shortMonthNames[i] = QString::fromLatin1(kShort[i]);
        fallback.longMonthNames[i] = QString::fromLatin1(kLong[i]);
    }
    return fallback;
}

TDateLocale TDateLocale::FromQLocale(const QLocale& locale) {
    if (locale.language() == QLocale::C)
        return Fallback();
    // Starting from the fallback means a locale missing one month name keeps the English name for
    // that month only.
    TDateLocale facts = Fallback();
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.isEmpty()) {
        facts.shortDateFormat = format;
        facts.dateSeparator = separatorOf(format);
    }
    for (int i = 0; i < 12; ++i) {
        // QLocale counts months from 1 and the arrays from 0: i = 0 asks for month 1, January.
        const QString shortName = locale.monthName(i + 1, QLocale::ShortFormat);
        const QString longName = locale.monthName(i + 1, QLocale::LongFormat);
        if (!shortName.isEmpty())
            facts.shortMonthNames[i] = shortName;
        if (!longName.isEmpty())
            facts.longMonthNames[i] = longName;
    }
    return facts;
}

const TDateLocale& TDateLocale::System() {
    // A function-local static is initialised once, on the first call, so later changes to the
    // system locale are not seen.
    static const TDateLocale facts = FromQLocale(QLocale::system());
    return facts;
}

} // namespace ledgrin
