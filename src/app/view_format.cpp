/*
 * Formats dates and numbers for the transaction list from pattern strings. FormatViewDate walks a
 * date pattern field by field: runs of d, m, y, h, n and s, quoted literals, "/" and ":", with day
 * and month names and the date separator taken from the locale. FormatViewNumber splits a number
 * pattern into positive, negative and zero sections at unquoted ";". It reads the shape of the
 * chosen section (digit counts, decimals, grouping), formats the magnitude to that shape, and
 * writes it where the section's first digit code stands, keeping the section's other characters.
 * In both kinds of pattern, quoted text is copied without its quotes.
 */
#include "app/view_format.h"

#include <QStringList>

#include <cmath>

namespace ledgrin {

namespace {

QString Padded(int value, int width) {
    // The width is a minimum: 7 with width 2 gives "07", and a longer value is not cut.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// A one-letter field as the bare number, a longer one padded to two digits.
QString NumberField(int value, qsizetype letters) {
    // "d" on day 5 gives "5", and "dd" gives "05"; longer runs of h, n or s also give two digits.
    return letters == 1 ? QString::number(value) : Padded(value, 2);
}

// The first character of the locale's short date format that is not part of
// a field ("dd.MM.yyyy" gives "."); "/" when there is none.
QChar DateSeparatorOf(const QLocale& locale) {
    for (QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        // Letters, spaces and quote marks are skipped, so a format with no other character, such
        // as "d MMMM yyyy", falls back to "/".
        if (!c.isLetter() && c != u'\'' && !c.isSpace())
            return c;
    }
    return u'/';
}

// The length of the run of `letter` (either case) starting at i.
qsizetype RunLength(const QString& pattern, qsizetype i, QChar letter) {
    qsizetype n = 0;
    // Characters are lowercased before the compare, so "MM" and "mm" form the same run; `letter`
    // must be lowercase.
    while (i + n < pattern.size() && pattern[i + n].toLower() == letter)
        ++n;
    return n;
}

// Splits a number pattern into its sections at ";" outside quotes.
QStringList Sections(const QString& pattern) {
    // Starting with one empty section means a pattern without ";" gives one section. Quote marks
    // are kept in the sections so that ShapeOf and ApplySection can still tell quoted text from
    // codes.
    QStringList sections(1);
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.append(QString());
            continue;
        }
        sections.last().append(c);
    }
    return sections;
}

// minIntegerDigits counts "0" before the point; minDecimals counts "0" after it; maxDecimals
// counts "0" and "#" after it; hasDigits is set by any "0" or "#".
struct NumberShape {
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
    bool hasDigits = false;
};

// Calls onCode for each format character of a section and onLiteral for each
// character quoted in it; the quotes themselves are dropped.
template <typename OnCode, typename OnLiteral>
void ForEachFormatChar(const QString& section, OnCode onCode, OnLiteral onLiteral) {
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                onLiteral(c);
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else {
            onCode(c);
        }
    }
}

NumberShape ShapeOf(const QString& section) {
    NumberShape shape;
    bool afterPoint = false;
    ForEachFormatChar(
        section,
        [&](QChar c) {
            switch (c.unicode()) {
            case u'0':
                shape.hasDigits = true;
                // ",0.00" gives one integer digit and two fixed decimals; "#,##0.0#" gives one
                // integer digit with one to two decimals.
                if (afterPoint) {
                    ++shape.minDecimals;
                    ++shape.maxDecimals;
                } else {
                    ++shape.minIntegerDigits;
                }
                break;
            case u'#':
                shape.hasDigits = true;
                if (afterPoint)
                    ++shape.maxDecimals;
                break;
            case u'.':
                afterPoint = true;
                break;
            case u',':
                // Any "," turns on grouping by threes; where it stands plays no part.
                shape.grouping = true;
                break;
            default:
                break;
            }
        },
        [](QChar) {});
    return shape;
}

// The digits of a non-negative value in that shape.
QString FormatMagnitude(double magnitude, const NumberShape& shape, const QLocale& locale) {
    // Rounding happens on the scaled integer: 3.14159 with two decimals becomes 314, whose last
    // two digits are the decimals.
    const long double scale = std::pow(10.0L, shape.maxDecimals);
    long double scaled = std::round(static_cast<long double>(magnitude) * scale);
    QString digits;
    // A scaled value of 1e18 or more is written as fixed-point text with the point removed, which
    // keeps the qulonglong conversion within range; both forms give the same digit layout.
    if (scaled < 1e18L) {
        digits = QString::number(static_cast<qulonglong>(scaled));
    } else {
        digits = QString::number(magnitude, 'f', shape.maxDecimals).remove(u'.');
    }
    // Padding leaves at least one integer digit: 5 scaled to two decimals gives "005", split into
    // "0" and "05".
    while (digits.size() < shape.maxDecimals + 1)
        digits.prepend(u'0');
    QString integer = digits.left(digits.size() - shape.maxDecimals);
    QString decimals = digits.right(shape.maxDecimals);
    // Trailing zeros go down to minDecimals: "0.##" shows 2.50 as "2.5", and "0.00" keeps "50".
    while (decimals.size() > shape.minDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);
    // Leading zeros are dropped down to minIntegerDigits, keeping at least one digit.
    while (integer.size() > 1 && integer.startsWith(u'0') &&
           integer.size() > shape.minIntegerDigits)
        integer.remove(0, 1);
    // With no "0" before the point, as in "#.00", a zero integer part disappears: 0.5 gives ".50".
    if (integer == u"0" && shape.minIntegerDigits == 0)
        integer.clear();
    while (integer.size() < shape.minIntegerDigits)
        integer.prepend(u'0');
    if (shape.grouping) {
        const QString group = locale.groupSeparator();
        // Separators go in from the right every three digits: "1234567" becomes "1,234,567" with
        // the locale's group separator.
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, group);
    }
    // The locale's decimal point appears only when decimals remain.
    return decimals.isEmpty() ? integer : integer + locale.decimalPoint() + decimals;
}

// The section with the number put where its digits stand.
QString ApplySection(const QString& section, const QString& number) {
    QString out;
    bool numberWritten = false;
    ForEachFormatChar(
        section,
        [&](QChar c) {
            switch (c.unicode()) {
            case u'0':
            case u'#':
            case u'.':
            case u',':
                if (!numberWritten) {
                    // The whole number replaces the first digit code, later codes are dropped, and
                    // other characters stay where they are: "0.00 USD" on 12.5 gives "12.50 USD".
                    out.append(number);
                    numberWritten = true;
                }
                break;
            default:
                out.append(c);
            }
        },
        [&](QChar c) { out.append(c); });
    // A section with no 0, #, . or , gets the number at its end; FormatViewNumber passes an empty
    // number for a section without digit codes.
    if (!numberWritten)
        out.append(number);
    return out;
}

} // namespace

QString FormatViewDate(const QString& pattern, TDate d, const QLocale& locale) {
    // When the conversion gives no valid moment, the cell is empty.
    const QDateTime moment = TDateToQDateTime(d);
    if (!moment.isValid())
        return QString();
    const QDate date = moment.date();
    const QTime time = moment.time();
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        const QChar lower = c.toLower();
        // Quoted text is copied without its quotes, and an unclosed quote runs to the pattern's
        // end; so the quoted "/" in 'MM"/"DD"/"YYYY' stays "/" whatever the locale.
        if (c == u'"' || c == u'\'') {
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            out.append(pattern.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (c == u'/') {
            // An unquoted "/" becomes the locale's date separator.
            out.append(DateSeparatorOf(locale));
            ++i;
            continue;
        }
        if (c == u':') {
            out.append(u':');
            ++i;
            continue;
        }
        // Only these six letters form fields; any other character, including other letters, is
        // copied as it is.
        const qsizetype n = (lower == u'd' || lower == u'm' || lower == u'y' || lower == u'h' ||
                             lower == u'n' || lower == u's')
                                ? RunLength(pattern, i, lower)
                                : 0;
        if (n == 0) {
            out.append(c);
            ++i;
            continue;
        }
        if (lower == u'd') {
            if (n <= 2)
                out.append(NumberField(date.day(), n));
            else if (n == 3)
                out.append(locale.dayName(date.dayOfWeek(), QLocale::ShortFormat));
            else
                out.append(locale.dayName(date.dayOfWeek(), QLocale::LongFormat));
        } else if (lower == u'm' && afterHour && n <= 2) {
            out.append(NumberField(time.minute(), n));
        } else if (lower == u'm') {
            if (n <= 2)
                out.append(NumberField(date.month(), n));
            else if (n == 3)
                out.append(locale.monthName(date.month(), QLocale::ShortFormat));
            else
                out.append(locale.monthName(date.month(), QLocale::LongFormat));
        } else if (lower == u'y') {
            // "y" or "yy" gives the last two digits of the year zero-padded; three or more letters
            // give the full year padded to four.
            out.append(n <= 2 ? Padded(date.year() % 100, 2) : Padded(date.year(), 4));
        } else if (lower == u'h') {
            out.append(NumberField(time.hour(), n));
        } else if (lower == u'n') {
            out.append(NumberField(time.minute(), n));
        } else {
            out.append(NumberField(time.second(), n));
        }
        afterHour = lower == u'h';
        i += n;
    }
    return out;
}

QString FormatViewNumber(const QString& pattern, double value, const QLocale& locale) {
    if (!std::isfinite(value))
        value = 0;
    const QStringList sections = Sections(pattern);
    const NumberShape first = ShapeOf(sections[0]);
    const long double scale = std::pow(10.0L, first.maxDecimals);
    // The zero test uses the first section's decimals: with ",0.00", 0.004 counts as zero and gets
    // no minus.
    const bool roundsToZero = std::round(std::fabs(static_cast<long double>(value)) * scale) == 0;

    int index = 0;
    // The third section serves zero only when it is not empty: ",0.00;(,0.00);-" shows zero as
    // "-", since a section without digit codes gets an empty number.
    if (roundsToZero)
        index = sections.size() > 2 && !sections[2].isEmpty() ? 2 : 0;
    else if (value < 0 && sections.size() > 1 && !sections[1].isEmpty())
        index = 1;
    const QString& section = sections[index];
    const NumberShape shape = ShapeOf(section);
    if (!shape.hasDigits)
        return ApplySection(section, QString());
    const QString number = FormatMagnitude(roundsToZero ? 0.0 : std::fabs(value), shape, locale);
    const QString text = ApplySection(section, number);
    // Only the first section gets a minus prefixed: "0.00" shows -5 as "-5.00", while -0.001 shows
    // "0.00".
    return (value < 0 && !roundsToZero && index == 0) ? u'-' + text : text;
}

} // namespace ledgrin
