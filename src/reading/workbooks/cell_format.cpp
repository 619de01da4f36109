/*
 * Decides whether spreadsheet number formats show numbers, dates or times, and writes cell values
 * as the text a CSV export shows. BuiltInFormatKind looks the id up in a table of ranges;
 * CustomFormatKind scans the first section of a format code for date and time letters outside
 * literals and brackets. WriteCellNumber and WriteCellSerial fill a caller's buffer of
 * kCellTextBuffer characters without allocating, and FormatCellNumber and FormatCellSerial wrap
 * them in a QString. A serial that is no valid date falls back to the number text.
 */
#include "reading/workbooks/cell_format.h"

#include <QDate>

#include <charconv>
#include <cmath>

namespace ledgrin {

namespace {

// An inclusive range of built-in format ids that all share one kind.
struct BuiltInRange {
    int first;
    int last;
    CellNumberKind kind;
};

// The built-in number formats that show dates or times (the 27-36 and 50-58 ids are
// the East Asian locales' date and time formats).
constexpr BuiltInRange kBuiltInDateFormats[] = {
    {14, 17, CellNumberKind::Date}, // m/d/yy, d-mmm-yy, d-mmm, mmm-yy
    {18, 21, CellNumberKind::Time}, // h:mm AM/PM ... h:mm:ss
    {22, 22, CellNumberKind::Date}, // m/d/yy h:mm
    {27, 31, CellNumberKind::Date}, {32, 35, CellNumberKind::Time},
    {36, 36, CellNumberKind::Date}, {45, 47, CellNumberKind::Time}, // mm:ss, [h]:mm:ss, mmss.0
    {50, 58, CellNumberKind::Date},
};

constexpr int kSignificantDigits = 15;
constexpr double kMaxSerial = 2958466.0; // 10000-01-01 in the 1900 date system
constexpr int kSecondsPerDay = 86400;

// Counts digits before any exponent, skipping the sign, the point and the zeros before the first
// non-zero digit; later zeros count. "0.30000000000000004" gives 17.
int SignificantDigits(const char* begin, const char* end) {
    int count = 0;
    bool leading = true;
    for (const char* p = begin; p < end && *p != 'e'; ++p) {
        if (*p < '0' || *p > '9' || (leading && *p == '0'))
            continue;
        leading = false;
        ++count;
    }
    return count;
}

// Fixed-width decimal digits, faster than a date format pattern for every cell.
char* PutDigits(char* out, int value, int width) {
    // Fills right to left and keeps only the low `width` digits: PutDigits(out, 7, 2) writes "07".
    // Values must be non-negative.
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = static_cast<char>('0' + value % 10);
    return out + width;
}

// Expects seconds within one day; 3725 becomes "01:02:05".
char* PutTime(char* out, int seconds) {
    out = PutDigits(out, seconds / 3600, 2);
    *out++ = ':';
    out = PutDigits(out, seconds / 60 % 60, 2);
    *out++ = ':';
    return PutDigits(out, seconds % 60, 2);
}

} // namespace

// A linear scan of the table: 20 falls in 18-21 and is a Time, 37 matches no range and is a
// Number.
CellNumberKind BuiltInFormatKind(int formatId) {
    for (const BuiltInRange& range : kBuiltInDateFormats)
        if (formatId >= range.first && formatId <= range.last)
            return range.kind;
    return CellNumberKind::Number;
}

// Examples: "dd.mm.yyyy" sets day, month and year and is a Date; "[Red]0.00" skips the bracket and
// sets nothing, so it is a Number.
CellNumberKind CustomFormatKind(const QString& formatCode) {
    bool day = false, month = false, year = false, hour = false, second = false;
    const QString code = formatCode.toLower();
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char(';'))
            break; // the first section decides
        if (c == QLatin1Char('"')) {
            // An unclosed quote makes the rest of the code literal text.
            const qsizetype close = code.indexOf(QLatin1Char('"'), i + 1);
            i = close < 0 ? n : close;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i; // the next character is a literal or a padding
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i + 1);
            const QString inner = code.mid(i + 1, close < 0 ? -1 : close - i - 1);
            // [h]:mm:ss is elapsed time; [Red], [$-409], [>100] are not tokens.
            if (!inner.isEmpty() && inner.count(inner[0]) == inner.size() &&
                QStringLiteral("hms").contains(inner[0]))
                (inner[0] == QLatin1Char('m') ? month : hour) = true;
            i = close < 0 ? n : close;
        } else if (code.mid(i, 7) == QLatin1String("general")) {
            i += 6;
        } else if (code.mid(i, 5) == QLatin1String("am/pm")) {
            hour = true;
            i += 4;
        } else if (code.mid(i, 3) == QLatin1String("a/p")) {
            hour = true;
            i += 2;
        } else if (c == QLatin1Char('d')) {
            day = true;
        } else if (c == QLatin1Char('y')) {
            year = true;
        } else if (c == QLatin1Char('m')) {
            month = true;
        } else if (c == QLatin1Char('h')) {
            hour = true;
        } else if (c == QLatin1Char('s')) {
            second = true;
        }
    }
    // "m" beside hours or seconds means minutes: "hh:mm", "mm:ss".
    if (day || year || (month && !hour && !second))
        return CellNumberKind::Date;
    // "hh:mm" sets hour and month, so it is a Time; "mmm-yy" sets year and is a Date; "0.00" sets
    // nothing and is a Number.
    if (hour || second)
        return CellNumberKind::Time;
    return CellNumberKind::Number;
}

QString FormatCellNumber(double value) {
    char buffer[kCellTextBuffer];
    return QString::fromLatin1(buffer, WriteCellNumber(value, buffer));
}

// Zero, including -0, is written as "0". Magnitudes from 1e-9 up to 1e21 use fixed notation, so
// 1e20 has no exponent while 1e21 gives "1e+21"; with no precision given, to_chars writes the
// shortest text that reads back to the same double.
int WriteCellNumber(double value, char* buffer) {
    if (value == 0) {
        buffer[0] = '0';
        return 1;
    }
    const double magnitude = std::fabs(value);
    const bool ordinary = magnitude >= 1e-9 && magnitude < 1e21;
    const std::chars_format format =
        ordinary ? std::chars_format::fixed : std::chars_format::general;
    char* end = std::to_chars(buffer, buffer + kCellTextBuffer, value, format).ptr;
    // Infinities and NaN skip the rounding. 0.1 + 0.2 is first written as "0.30000000000000004",
    // which has 17 significant digits.
    if (std::isfinite(value) && SignificantDigits(buffer, end) > kSignificantDigits) {
        // 0.1 + 0.2: a spreadsheet shows 0.3.
        char rounded[64];
        // Writing 15 significant digits (14 after the point) and parsing them back yields 0.3,
        // whose shortest fixed text is "0.3".
        const auto text = std::to_chars(rounded, rounded + sizeof rounded, value,
                                        std::chars_format::scientific, kSignificantDigits - 1);
        std::from_chars(rounded, text.ptr, value);
        end = std::to_chars(buffer, buffer + kCellTextBuffer, value, format).ptr;
    }
    return static_cast<int>(end - buffer);
}

QString FormatCellSerial(double serial, bool date1904, CellNumberKind kind) {
    char buffer[kCellTextBuffer];
    return QString::fromLatin1(buffer, WriteCellSerial(serial, date1904, kind, buffer));
}

// Example: serial 45000.5 in the 1900 system has 45000 days and 43200 seconds and is written as
// the date followed by " 12:00:00".
int WriteCellSerial(double serial, bool date1904, CellNumberKind kind, char* text) {
    if (!std::isfinite(serial) || serial < 0 || serial >= kMaxSerial)
        return WriteCellNumber(serial, text);
    // Rounds to the nearest second before splitting, so 0.99999999 becomes 86400 seconds: day 1
    // with no time of day.
    const qint64 total = std::llround(serial * kSecondsPerDay);
    const qint64 days = total / kSecondsPerDay;
    const int seconds = static_cast<int>(total % kSecondsPerDay);
    char* out = text;
    // In the 1904 system day 0 is a real date (1904/01/01), so only the 1900 system writes a bare
    // time below serial 1.
    if (kind == CellNumberKind::Time || (days == 0 && !date1904))
        return static_cast<int>(PutTime(out, seconds) - text);
    int year = 1900, month = 2, day = 29; // serial 60: the day that never was, kept as shown
    // Below 60 the days count from 1899-12-31, above it from 1899-12-30 so that the phantom day is
    // absorbed: serial 1 is 1900/01/01 and serial 61 is 1900/03/01.
    if (date1904)
        QDate(1904, 1, 1).addDays(days).getDate(&year, &month, &day);
    else if (days != 60)
        QDate(1899, 12, days < 60 ? 31 : 30).addDays(days).getDate(&year, &month, &day);
    out = PutDigits(out, year, 4);
    *out++ = '/';
    out = PutDigits(out, month, 2);
    *out++ = '/';
    out = PutDigits(out, day, 2);
    // A value at midnight shows the date alone.
    if (seconds != 0) {
        *out++ = ' ';
        out = PutTime(out, seconds);
    }
    return static_cast<int>(out - text);
}

} // namespace ledgrin
