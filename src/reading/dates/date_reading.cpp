#include "reading/dates/date_reading.h"

#include "reading/dates/date_months.h"
#include "reading/dates/date_tables.h"
#include "reading/text/cell_text.h"
#include "reading/text/edit_buffer.h"

#include <algorithm>
#include <array>
#include <optional>

namespace ledgrin {

using namespace date_tables;

namespace {

constexpr double kOneOClockPm = 13.0 / 24.0;

bool readsBelow(QStringView s, int limit) {
    const std::optional<int> n = ReadAsNumber(s);
    return n && *n < limit;
}

bool readsAtLeast(QStringView s, int limit) {
    const std::optional<int> n = ReadAsNumber(s);
    return n && *n >= limit;
}

bool isAscii(QStringView s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Full Unicode upper-casing; 'ß' becomes 'SS'.
void upperCaseFull(QStringView s, EditBuffer& t) {
    if (isAscii(s)) {
        t.assign(s);
        UpperCaseAscii(t);
    } else {
        t.assign(s.toString().toUpper());
    }
}

// 'HH:MM' after a space or 'T': '2020-01-13T10:20:30' → '2020-01-13',
// '01/05/2020 9:15 AM' → '01/05/2020'.
void cutTimeAfterDate(EditBuffer& t) {
    const qsizetype colon = t.indexOf(u':');
    if (colon < 0)
        return;
    qsizetype cut = colon - 1;
    while (cut >= 0 && t.at(cut) != u' ' && t.at(cut) != u'T')
        --cut;
    const qsizetype distance = colon - cut;
    if (distance >= 1 && distance <= 3)
        t.truncate(cut < 0 ? 0 : cut);
}

// 'HH:MM:SS' anywhere becomes one space.
void cutTimeOfDay(EditBuffer& t) {
    const qsizetype g = t.indexOf(u':');
    if (g < 2 || g + 5 >= t.size() || t.at(g + 3) != u':')
        return;
    const QStringView v = t.view();
    if (readsAtLeast(v.mid(g - 2, 2), 0) && readsAtLeast(v.mid(g + 1, 2), 0) &&
        readsAtLeast(v.mid(g + 4, 2), 0))
        t.replace(g - 2, 8, u" ");
}

bool monthOrBelow(QStringView s, int limit) {
    return readsBelow(s, limit) || NamesMonth(s);
}

// '12.5', 'Jan.5': a dot after a month or a small number separates the parts,
// unless a large number follows ('1.50' still splits, '12.345' does not).
void dotAsFirstSeparator(EditBuffer& t, bool dotAsSeparator) {
    const qsizetype dot = t.indexOf(u'.');
    if (dot < 1 || t.contains(u'/') || t.contains(u','))
        return;
    const QStringView before = t.view().left(dot);
    if (!(NamesMonth(before) || (dotAsSeparator && readsBelow(before, 13))))
        return;
    if (readsAtLeast(TrimView(t.view().mid(dot + 2)), 32))
        return;
    t.replaceAll(u'.', u'/');
}

// Spaces between the parts of '5 JAN', 'JAN 5 2020', '5 JAN 2020', '12 5'.
void spacesAsSeparators(EditBuffer& t) {
    qsizetype space = t.indexOf(u' ');
    if (space >= 1 && !t.contains(u'/') && !t.contains(u',')) {
        const QStringView before = t.view().left(space);
        const QStringView after = t.view().mid(space + 1);
        if (monthOrBelow(after, 13) && (after.indexOf(u' ', 1) >= 0 || readsBelow(before, 32)))
            t.replaceAll(u' ', u'/');
    }
    space = t.indexOf(u' ');
    if (space >= 1) {
        const QStringView before = t.view().left(space);
        const QStringView after = t.view().mid(space + 1);
        const qsizetype inner = after.indexOf(u' ');
        if (monthOrBelow(before, 13) && inner >= 0) {
            const std::optional<int> year = ReadAsNumber(after.mid(inner + 1));
            if (year && *year > 0)
                t.replaceAll(u' ', u'/');
        }
    }
    space = t.indexOf(u' ');
    if (space >= 1) {
        const QStringView before = t.view().left(space);
        const QStringView after = t.view().mid(space + 1);
        if ((monthOrBelow(before, 13) && readsBelow(after, 32)) ||
            (monthOrBelow(after, 13) && readsBelow(before, 32)))
            t.replaceAll(u' ', u'/');
    }
    t.removeAll(u' ');
}

// 'JAN/JAN 05 2020' style repetition: keep the text before the second month.
void dropRepeatedMonth(EditBuffer& t) {
    const qsizetype slash = t.indexOf(u'/');
    if (slash < 4 || slash > 6 || t.size() < slash + 4)
        return;
    const QStringView head = t.view().left(3);
    if (head == t.view().mid(slash + 1, 3) && NamesMonth(head))
        t.truncate(slash);
}

// Money and texts without a digit 1 to 9 are no dates: '$5.00', '0', 'Date'.
bool passesScreen(QStringView t) {
    for (QChar c : t) {
        switch (c.unicode()) {
        case u'$':
        case u'+':
        case 0x0080:
        case u'£':
        case u'¤':
        case u'¥':
            return false;
        default:
            if (c >= u'1' && c <= u'9')
                return true;
        }
    }
    return false;
}

enum class CharClass { Digit, Separator, Other };

CharClass classOf(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return CharClass::Digit;
    if (c == u' ' || c == u',' || c == u'-' || c == u'.' || c == u'/')
        return CharClass::Separator;
    return CharClass::Other;
}

// '05JAN2020' → '05/JAN/2020': a '/' wherever digits and letters meet.
void separateDigitsFromLetters(EditBuffer& t) {
    qsizetype boundaries = 0;
    for (qsizetype i = 1; i < t.size(); ++i) {
        const CharClass a = classOf(t.at(i - 1)), b = classOf(t.at(i));
        boundaries += a != b && a != CharClass::Separator && b != CharClass::Separator;
    }
    if (boundaries == 0)
        return;
    EditBuffer out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (i > 0) {
            const CharClass a = classOf(t.at(i - 1)), b = classOf(t.at(i));
            if (a != b && a != CharClass::Separator && b != CharClass::Separator)
                out.append(u'/');
        }
        out.append(t.at(i));
    }
    t = std::move(out);
}

struct FormatReading {
    TDate date = 0;
    int day = 0;
    int writtenYear = 0;
    bool namedMonth = false;
};

// Which of the three parts hold day, month and year in a format such as "d/m/y".
struct PartOrder {
    int day = -1, month = -1, year = -1;
};

PartOrder partOrderOf(QStringView format) {
    PartOrder order;
    int part = 0;
    bool atPartStart = true;
    for (QChar c : format) {
        if (c == u'/') {
            if (++part > 2)
                break;
            atPartStart = true;
            continue;
        }
        if (!atPartStart)
            continue;
        atPartStart = false;
        const char16_t letter = c.unicode() | 0x20; // ASCII lower case
        if (letter == u'd')
            order.day = part;
        else if (letter == u'm')
            order.month = part;
        else if (letter == u'y')
            order.year = part;
    }
    return order;
}

// Two-digit years up to 29 years ahead of the current year, earlier ones from 1900.
std::optional<int> acceptedYear(int y, int currentYear) {
    if (y < 0 || y >= 9999)
        return std::nullopt;
    const bool accepted = y > 1901 || (y < 70 && y + 2000 < currentYear + 30) ||
                          (y >= 70 && y <= 1901 && y + 1900 < currentYear + 30);
    if (!accepted)
        return std::nullopt;
    if (y < 50)
        return y + 2000;
    if (y < 100)
        return y + 1900;
    return y;
}

// The part orders of the default formats, worked out once.
const PartOrder& defaultPartOrder(int index) {
    static const std::array<PartOrder, 3> orders = {partOrderOf(kDefaultDateFormats[0]),
                                                    partOrderOf(kDefaultDateFormats[1]),
                                                    partOrderOf(kDefaultDateFormats[2])};
    return orders[index];
}

bool isLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Whether the day exists in the proleptic Gregorian calendar (years from 1).
bool isValidDay(int y, int m, int d) {
    static constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return false;
    return d <= kDaysInMonth[m - 1] + (m == 2 && isLeapYear(y));
}

// Days from 1970-01-01 to a valid day (civil-from-days arithmetic, exact for the
// proleptic Gregorian calendar).
long long daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    const long long dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The day as a TDate (days since 1899-12-30), as ToTDate gives it for that QDate.
TDate dayAsTDate(int y, int m, int d) {
    static const long long epoch = daysFromCivil(1899, 12, 30);
    return static_cast<double>(daysFromCivil(y, m, d) - epoch);
}

std::optional<FormatReading> readWithFormat(int formatIndex,
                                            const std::array<QStringView, 3>& parts,
                                            const DateReadingRules& rules) {
    const PartOrder& order = defaultPartOrder(formatIndex);
    if (order.day < 0 || order.month < 0 || order.year < 0)
        return std::nullopt;
    FormatReading reading;

    const QStringView dayText = TrimView(parts[order.day]);
    if (dayText.size() > 2)
        return std::nullopt;
    reading.day = ReadAsNumber(dayText).value_or(0);
    if (reading.day < 1)
        return std::nullopt;

    const QStringView yearText = TrimView(parts[order.year]);
    if (yearText.isEmpty() || parts[order.year].size() >= 5)
        return std::nullopt;
    const std::optional<int> written = ReadAsNumber(yearText);
    if (!written)
        return std::nullopt;
    const std::optional<int> year = acceptedYear(*written, rules.currentYear);
    if (!year)
        return std::nullopt;
    reading.writtenYear = *written;

    const QStringView monthText = TrimView(parts[order.month]);
    if (monthText.isEmpty())
        return std::nullopt;
    int month = 0;
    if (const std::optional<int> number = ReadAsNumber(monthText)) {
        month = *number;
    } else {
        month = LocateMonth(monthText, *rules.months);
        if (month == 0)
            return std::nullopt;
        reading.namedMonth = true;
    }
    if (month < 1)
        return std::nullopt;

    if (isValidDay(*year, month, reading.day)) {
        reading.date = dayAsTDate(*year, month, reading.day);
        if (reading.date > 0)
            reading.date += kOneOClockPm;
    } else if (reading.day == 29 && month == 2) {
        reading.date = 0; // February 29 of a year without one
    } else {
        return std::nullopt;
    }
    return reading;
}

bool provesFormat(const FormatReading& reading, QStringView input, QStringView finalText,
                  int clockYear) {
    if (reading.day < 13 || reading.day > 31 || reading.namedMonth)
        return false;
    const std::optional<int> wholeNumber = ReadAsNumber(finalText);
    if (wholeNumber && *wholeNumber != 0)
        return false;
    const int year = reading.writtenYear;
    const bool hasSeparator = std::any_of(
        input.begin(), input.end(), [](QChar c) { return c == u'/' || c == u'.' || c == u'-'; });
    if (!hasSeparator && !(year > 2000 && year < clockYear + 100))
        return false;
    const int clockTwoDigits = clockYear % 100;
    return year > 2000 || (year >= clockTwoDigits - 4 && year <= clockTwoDigits);
}

// Splits into exactly three parts, or answers false. `yearText` backs an appended year.
bool splitParts(QStringView t, int yearToUse, std::array<char16_t, 12>& yearText,
                std::array<QStringView, 3>& parts) {
    qsizetype count = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= t.size(); ++i) {
        if (i < t.size() && t[i] != u'/')
            continue;
        if (count < 3)
            parts[count] = t.mid(start, i - start);
        ++count;
        start = i + 1;
    }
    if (count == 2) {
        if (yearToUse < 1)
            return false;
        const std::string digits = std::to_string(yearToUse);
        std::copy(digits.begin(), digits.end(), yearText.begin());
        parts[2] = QStringView(yearText.data(), qsizetype(digits.size()));
        count = 3;
    }
    if (count == 3)
        return true;
    if (t.size() == 6) {
        parts = {t.mid(0, 2), t.mid(2, 2), t.mid(4, 2)};
        return true;
    }
    if (t.size() == 8) {
        parts = {t.mid(0, 2), t.mid(2, 2), t.mid(4, 4)};
        return true;
    }
    return false;
}

// The three parts read with the default formats, starting with the rules' first.
// `finalText` is the text as split.
DateReading readParts(const std::array<QStringView, 3>& parts, QStringView s, QStringView finalText,
                      const DateReadingRules& rules) {
    const int first = StartingFormatIndex(rules.firstFormat);
    for (int k = 0; k < (rules.firstFormatOnly ? 1 : 3); ++k) {
        const int index = (first + k) % 3;
        const std::optional<FormatReading> reading = readWithFormat(index, parts, rules);
        if (!reading)
            continue;
        DateReading result;
        result.isDate = true;
        result.date = reading->date;
        result.formatIndex = index;
        result.provesFormat = provesFormat(*reading, s, finalText, rules.currentYear);
        return result;
    }
    return DateReading();
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// No step of the general reading before its money screen brings in a digit, and
// the screen wants one of 1 to 9: a text without one is no date ('SEATTLE WA').
bool hasDigitOneToNine(QStringView s) {
    for (QChar c : s)
        if (c >= u'1' && c <= u'9')
            return true;
    return false;
}

// '-4,85', '-1.234,56': the general reading turns the leading hyphen into a '/' that
// nothing later removes, so the first part is empty or starts with '/', and no
// format reads it. Asked about every negative amount while dots may separate dates.
bool isNegativeNumber(QStringView s) {
    if (s.isEmpty() || s.front() != u'-')
        return false;
    for (QChar c : s)
        if (!isAsciiDigit(c) && c != u'-' && c != u',' && c != u'.' && c != u'/')
            return false;
    return true;
}

// Whether every separator of the rules is one character (or none) and not a digit,
// so that replacing it in a text of digits and one separator kind can only turn that
// separator into '/'. `wanted` must be among them unless it is '/'.
bool plainSeparators(const DateReadingRules& rules, char16_t wanted) {
    if (!rules.separators)
        return wanted == u'/';
    bool found = wanted == u'/';
    for (const QString& separator : *rules.separators) {
        if (separator.size() > 1 || (separator.size() == 1 && isAsciiDigit(separator.front())))
            return false;
        found = found || separator == QChar(wanted);
    }
    return found;
}

// '02/27/2016', '2016-02-27', '27.02.2016': three runs of digits joined by one kind of
// separator, the shape of nearly every date column. The general reading below leaves
// such a text as it is apart from turning those separators into '/' (or refusing
// dots when they do not count), and this reads it directly. Every step was checked
// for these texts: no letters for names, months or zones to match, no blanks,
// colons, commas or quotes, a digit run is never a month name, and the slashes then
// split it into the same three parts. A text it is unsure of is left to the
// general reading (no answer).
std::optional<DateReading> readNumericDate(QStringView s, const DateReadingRules& rules) {
    constexpr qsizetype kLongestRun = 9; // reads as a number, so never as a month name
    std::array<QStringView, 3> parts;
    qsizetype at = 0;
    char16_t separator = 0;
    for (int part = 0; part < 3; ++part) {
        const qsizetype start = at;
        while (at < s.size() && isAsciiDigit(s[at]))
            ++at;
        if (at == start || at - start > kLongestRun)
            return std::nullopt;
        parts[part] = s.mid(start, at - start);
        if (part == 2)
            break;
        if (at == s.size())
            return std::nullopt;
        const char16_t c = s[at].unicode();
        if (part == 0 && (c == u'/' || c == u'-' || c == u'.'))
            separator = c;
        else if (c != separator)
            return std::nullopt;
        ++at;
    }
    if (at != s.size() || !hasDigitOneToNine(s) || !plainSeparators(rules, separator))
        return std::nullopt;
    if (separator == u'.') {
        if (!rules.dotAsSeparator)
            return DateReading(); // a dot that does not count: no date
        // The dots become slashes after a first part below 13 or of two digits, else
        // as a date separator, unless the first part starts a month name.
        const QStringView first = parts[0];
        if (*ReadAsNumber(first) >= 13 && first.size() != 2 &&
            (!rules.months || LocateMonth(first, *rules.months) > 0))
            return std::nullopt;
    }
    std::array<char16_t, 3 * kLongestRun + 2> finalText{};
    qsizetype length = 0;
    for (int part = 0; part < 3; ++part) {
        if (part > 0)
            finalText[length++] = u'/';
        std::copy(parts[part].utf16(), parts[part].utf16() + parts[part].size(),
                  finalText.begin() + length);
        length += parts[part].size();
    }
    return readParts(parts, s, QStringView(finalText.data(), length), rules);
}

// '2012:03:01', '2012:03:01 10:20': a four-digit year joined to month and day by
// colons is a date, which the general reading would cut away as a time of day.
// The same text with dashes, or nothing when `s` is not of that shape.
std::optional<QString> colonDateAsDashes(QStringView s) {
    const auto digitsAt = [&s](qsizetype at, qsizetype least, qsizetype most) {
        qsizetype n = 0;
        while (at + n < s.size() && isAsciiDigit(s[at + n]) && n < most)
            ++n;
        return n >= least ? n : qsizetype(0);
    };
    if (digitsAt(0, 4, 4) == 0 || s.size() < 8 || s[4] != u':')
        return std::nullopt;
    const qsizetype month = digitsAt(5, 1, 2);
    if (month == 0 || 5 + month >= s.size() || s[5 + month] != u':')
        return std::nullopt;
    const qsizetype dayAt = 6 + month;
    const qsizetype day = digitsAt(dayAt, 1, 2);
    const qsizetype end = dayAt + day;
    if (day == 0 || (end < s.size() && s[end] != u' ' && s[end] != u'T'))
        return std::nullopt;
    QString dashed = s.toString();
    dashed[4] = u'-';
    dashed[5 + month] = u'-';
    return dashed;
}

} // namespace

// The default format equal to `format`, letter case ignored ("D/M/Y" is 1), else 0.
// Only 'M', 'D' and 'Y' fold to the letters of the formats, so comparing ASCII
// lower case answers as a case-insensitive comparison would.
int StartingFormatIndex(QStringView format) {
    // Most callers pass an entry of the table itself.
    for (int i = 0; i < 3; ++i)
        if (format.data() == kDefaultDateFormats[i].data() &&
            format.size() == kDefaultDateFormats[i].size())
            return i;
    for (int i = 0; i < 3; ++i) {
        const QStringView candidate = kDefaultDateFormats[i];
        if (candidate.size() != format.size())
            continue;
        bool same = true;
        for (qsizetype k = 0; k < format.size() && same; ++k) {
            const char16_t c = format[k].unicode();
            same = (c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) == candidate[k].unicode();
        }
        if (same)
            return i;
    }
    return 0;
}

bool IsNeverADate(QStringView s) {
    return !hasDigitOneToNine(s) || isNegativeNumber(s);
}

DateReading ReadDateText(QStringView s, const DateReadingRules& rules) {
    DateReading none;
    if (IsNeverADate(s))
        return none;
    if (const std::optional<DateReading> numeric = readNumericDate(s, rules))
        return *numeric;
    if (const std::optional<QString> dashed = colonDateAsDashes(s))
        return ReadDateText(*dashed, rules);

    EditBuffer t;
    upperCaseFull(s, t);
    if (t.contains(u"BALANCE"))
        return none;

    // Times, day names and time zones go first.
    cutTimeAfterDate(t);
    const qsizetype space = t.indexOf(u' ');
    const qsizetype paren = t.indexOf(u'(');
    const qsizetype utc = t.indexOf(u"UTC");
    if (space >= 0 && paren > space && utc > paren) // '05/01/2020 (UTC+01:00)'
        t.truncate(space);
    for (const DayName& day : kDayNames) {
        t.replaceFirstPattern(day.full, {});
        t.replaceFirstPattern(day.abbreviation, {});
    }
    t.trim();
    cutTimeOfDay(t);
    for (const SearchText& zone : kTimeZoneNames)
        t.replaceFirstPattern(zone, u" ");
    t.removeAll(u'#');

    // Dashes, ordinals ('1ST', '2ND', '3RD', '4TH'), Spanish 'DE', quotes.
    t.replaceFirst(u" - ", u"/");
    t.replaceFirst(u"-", u"/");
    t.replaceFirst(u"/ ", u"/");
    t.removeFirst(u"ST");
    t.replaceAll(u"DE C", u"DEC");
    t.removeFirst(u"DE ");
    t.removeFirst(u"ND");
    t.removeFirst(u"RD");
    t.removeFirst(u"THURSDAY");
    t.removeFirst(u"THUR");
    t.removeFirst(u"THU");
    t.removeFirst(u"TH");
    t.replaceFirst(u"' ", u"/");
    t.replaceFirst(u"'", u"/");
    t.replaceFirst(u"'", u"/");
    t.removeAll(u'\u00C2');
    t.removeAll(u'\u00A0');
    t.removeAll(u'*');
    t.replaceAll(u", ", u",");

    dotAsFirstSeparator(t, rules.dotAsSeparator);
    spacesAsSeparators(t);
    dropRepeatedMonth(t);
    if (!passesScreen(t.view()))
        return none;
    MonthToEnglish(t);
    separateDigitsFromLetters(t);

    // '13.05.2020', 'JAN.05.2020'
    qsizetype dot = t.indexOf(u'.');
    if (dot >= 0) {
        if (!rules.dotAsSeparator)
            return none;
        if (LocateMonth(t.view().left(dot), *rules.months) > 0)
            t.set(dot, u'/');
        dot = t.indexOf(u'.');
        if (dot == 2)
            t.replaceAll(u'.', u'/');
    }
    t.replaceAll(u", ", u"/");
    t.replaceAll(u',', u'/');
    if (rules.separators)
        for (const QString& separator : *rules.separators)
            if (separator != u"/")
                t.replaceAll(separator, u"/");

    // '20200513'
    if (t.size() == 8 && !t.contains(u'/') && readsAtLeast(t.view().left(4), 1901)) {
        EditBuffer compact;
        compact.append(t.view().mid(0, 4));
        compact.append(u'/');
        compact.append(t.view().mid(4, 2));
        compact.append(u'/');
        compact.append(t.view().mid(6, 2));
        t = std::move(compact);
    }

    std::array<char16_t, 12> yearText{};
    std::array<QStringView, 3> parts;
    if (!splitParts(t.view(), rules.yearToUse, yearText, parts))
        return none;

    return readParts(parts, s, t.view(), rules);
}

} // namespace ledgrin
