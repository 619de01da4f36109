#include "reading/amounts/amount_helper.h"

#include "reading/amounts/amount_marks.h"
#include "reading/text/cell_text.h"
#include "reading/text/edit_buffer.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <system_error>

namespace ledgrin {

namespace {

constexpr qsizetype kMaxAmountTextLength = 120;

// Currency marks, removed in this order. 'â‚¬' is a UTF-8 euro sign read as
// Windows-1252 text.
constexpr SearchText kCurrencyMarks[] = {
    u"US$",    u"USD",    u"GBP",    u"EUR", u"\u00E2\u201A\u00AC", u"$", u"\u20AC", u"£", u"¥",
    u"\u00C2", u"\u00A8", u"\u00A4", u"POS",
};

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

void normalizeAmount(QStringView s, EditBuffer& t) {
    // '12,50 PLN' must not read as 1250 because of its code.
    t.assign(WithoutCurrencyMark(s));
    t.trim();
    UpperCaseAscii(t);

    // '(12.50)': accounting negative.
    if (t.contains(u'(') && t.contains(u')')) {
        t.removeFirst(u")");
        t.removeFirst(u"(");
        t.prepend(u'-');
    }
    t.replaceAll(u"\u00AF$", u"-");
    t.replaceAll(u"_$", u"-");
    t.replaceAll(u'\u0096', u'-');

    t.removeAll(u"--");
    t.removeAll(u'+');
    t.removeAll(u'#');
    t.removeAll(u'(');
    t.removeAll(u')');
    for (const SearchText& mark : kCurrencyMarks)
        t.removeAll(mark.text());

    // Debit and credit marks: '12.50 DR', '12.50OD', '12.50D', '12.50 CR', 'CR 12.50',
    // '12.50DB' are all negative; a lone trailing 'C' is dropped.
    if (t.endsWith(u" DR"))
        t.replaceAll(u" DR", u"-");
    if (t.endsWith(u"OD"))
        t.replaceAll(u"OD", u"-");
    if (t.endsWith(u" D"))
        t.replaceAll(u" D", u"-");
    if (t.endsWith(u"D")) {
        t.truncate(t.size() - 1);
        t.prepend(u'-');
    }
    if (t.endsWith(u"C"))
        t.truncate(t.size() - 1);
    t.replaceFirst(u" CR", u"-");
    t.replaceFirst(u"CR ", u"-");
    if (t.endsWith(u"CR"))
        t.replaceFirst(u"CR", u"-");
    if (t.endsWith(u"DB"))
        t.replaceFirst(u"DB", u"-");

    // 'R 100.00' (rand), '100 KT' (Kč), '1'234.50' (Swiss thousands).
    t.removeAll(u'R');
    t.removeAll(u"KT");
    t.removeAll(u'\u00A0');
    t.removeAll(u'\'');

    // '1.234,56': dotted thousands, decimal comma.
    if (t.size() >= 3 && t.at(t.size() - 3) == u',') {
        t.removeAll(u'.');
        if (t.size() >= 3)
            t.set(t.size() - 3, u'.');
    }
}

// Reads '[spaces][sign]digits[<sep>digits][E[sign]digits][spaces]' with digits on at
// least one side of the separator. The exponent only when `allowExponent`.
bool readFloat(QStringView s, QChar decimalSeparator, bool allowExponent, double& value) {
    QVarLengthArray<char, 128> ascii;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == u' ')
        ++i;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        if (s[i] == u'-')
            ascii.append('-');
        ++i;
    }
    int digits = 0;
    while (i < n && isDigit(s[i].unicode())) {
        ascii.append(static_cast<char>(s[i++].unicode()));
        ++digits;
    }
    if (i < n && s[i] == decimalSeparator) {
        ascii.append('.');
        ++i;
        while (i < n && isDigit(s[i].unicode())) {
            ascii.append(static_cast<char>(s[i++].unicode()));
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (allowExponent && i < n && (s[i] == u'E' || s[i] == u'e')) {
        ascii.append('e');
        ++i;
        if (i < n && (s[i] == u'-' || s[i] == u'+'))
            ascii.append(static_cast<char>(s[i++].unicode()));
        int exponentDigits = 0;
        while (i < n && isDigit(s[i].unicode())) {
            ascii.append(static_cast<char>(s[i++].unicode()));
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    while (i < n && s[i] == u' ')
        ++i;
    if (i != n)
        return false;
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

bool isNumberStart(char16_t c) {
    return c == u'+' || c == u',' || c == u'-' || c == u'.' || isDigit(c);
}

// '-4.85', '2741,07', '1,234.56', '1.234,56', '100': an optional minus, then runs of
// digits joined by single dots or commas, the spelling of nearly every amount
// column. The general reading below has no currency, debit or blank to remove in
// such a text and comes down to the same digits with at most one decimal point;
// this reads that number directly, in the same pass that checks the spelling.
// Answers nothing (the general reading decides) for any other spelling: repeated
// separators of one kind, mixed ones in another order, a separator other than '.'
// or ','.
//
// Up to 15 digits (10^15 < 2^53) make a whole number that is an exact double, and so
// is the power of ten of up to 22 decimals: one correctly rounded division then gives
// exactly the double that reading the decimal text gives. Longer numbers are read
// from their text.
std::optional<bool> readPlainAmount(QStringView s, double& value, QChar decimalSeparator) {
    constexpr qsizetype kLongest = 40;
    constexpr int kMostExactDigits = 15;
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const qsizetype n = s.size();
    if (n == 0 || n > kLongest || (decimalSeparator != u'.' && decimalSeparator != u','))
        return std::nullopt;
    const char16_t* const text = s.utf16();
    const char16_t* const end = text + n;
    const bool negative = text[0] == u'-';
    const char16_t* p = text + (negative ? 1 : 0);
    // The sign, then the largest amount a statement may hold.
    const auto give = [&](double read) {
        if (negative)
            read = -read;
        if (read > kMaxAmount)
            return false;
        value = read;
        return true;
    };

    // '-85.56', '2414,44': whole units, a separator and two decimals, which is
    // decimal whatever the separator, the form of nearly every amount cell.
    if (n >= 4 && end - p <= kMostExactDigits + 1 && (end[-3] == u'.' || end[-3] == u',')) {
        const unsigned tens = unsigned(end[-2]) - u'0';
        const unsigned ones = unsigned(end[-1]) - u'0';
        const char16_t* const point = end - 3;
        std::uint64_t whole = 0;
        const char16_t* q = p;
        for (unsigned digit = 0; q != point && (digit = unsigned(*q) - u'0') <= 9; ++q)
            whole = whole * 10 + digit;
        if (q == point && q != p && tens <= 9 && ones <= 9) {
            return give(double(whole * 100 + tens * 10 + ones) / 100);
        }
    }

    // At most three runs of digits; the separators after the first two.
    int separatorCount = 0;
    char16_t separators[2] = {};
    const char16_t* lastRun = p;
    std::uint64_t digits = 0; // meaningful while there are at most kMostExactDigits
    for (;;) {
        const char16_t* const start = p;
        for (unsigned digit = 0; p != end && (digit = unsigned(*p) - u'0') <= 9; ++p)
            digits = digits * 10 + digit;
        if (p == start)
            return std::nullopt;
        lastRun = start;
        if (p == end)
            break;
        if ((*p != u'.' && *p != u',') || separatorCount == 2)
            return std::nullopt;
        separators[separatorCount++] = *p++;
    }
    const qsizetype lastRunLength = end - lastRun;
    const int runCount = separatorCount + 1;

    // Which separator, if any, is the decimal point: the last one.
    bool decimal = false;
    if (runCount == 2) {
        // '12.5' and '12,50' are decimal; '1,234' has a thousands comma unless commas
        // are the decimal separator.
        decimal = separators[0] == u'.' || lastRunLength == 1 || lastRunLength == 2 ||
                  lastRunLength == 4 || decimalSeparator == u',';
    } else if (runCount == 3) {
        // '1,234.56' and '1.234,56': thousands then decimal.
        if (separators[0] == separators[1])
            return std::nullopt;
        decimal = true;
    }

    const qsizetype digitCount = n - (negative ? 1 : 0) - (runCount - 1);
    double read = 0;
    if (digitCount <= kMostExactDigits) {
        read = double(digits) / kPowersOfTen[decimal ? lastRunLength : 0];
    } else {
        // The digits, with a point before the last run when it is decimal.
        std::array<char, kLongest + 1> number{};
        qsizetype length = 0;
        int separatorsSeen = 0;
        for (qsizetype k = negative ? 1 : 0; k < n; ++k) {
            if (isDigit(text[k])) {
                number[length++] = char(text[k]);
            } else if (++separatorsSeen == runCount - 1 && decimal) {
                number[length++] = '.';
            }
        }
        const auto [stop, error] = std::from_chars(number.data(), number.data() + length, read);
        if (error != std::errc() || stop != number.data() + length)
            return false;
    }
    return give(read);
}

} // namespace

QChar LocaleDecimalSeparator() {
    static const QChar separator = [] {
        const QString point = QLocale::system().decimalPoint();
        return point.isEmpty() ? QChar(u'.') : point.front();
    }();
    return separator;
}

QString NormalizeAmountText(QStringView s) {
    EditBuffer t;
    normalizeAmount(s, t);
    return t.toString();
}

bool TryStrToAmount(QStringView s, double& value, bool strict) {
    return TryStrToAmount(s, value, strict, LocaleDecimalSeparator());
}

bool TryStrToAmount(QStringView s, double& value, bool strict, QChar decimalSeparator) {
    value = 0;
    if (s.size() > kMaxAmountTextLength)
        return false;
    if (const std::optional<bool> plain = readPlainAmount(s, value, decimalSeparator))
        return *plain;
    return TryStrToAmountReference(s, value, strict, decimalSeparator);
}

bool TryStrToAmountReference(QStringView s, double& value, bool strict, QChar decimalSeparator) {
    value = 0;
    if (s.size() > kMaxAmountTextLength)
        return false;
    EditBuffer t;
    normalizeAmount(s, t);

    // '1.234.56': two dots, the last one cannot be the decimal point.
    const qsizetype lastDotAt = t.size() - 3;
    if (lastDotAt >= 0 && t.at(lastDotAt) == u'.') {
        const qsizetype comma = t.indexOf(u',');
        if (comma < lastDotAt && t.indexOf(u'.') < lastDotAt)
            return false;
    }
    // '12.50-': trailing minus.
    if (t.size() >= 1 && t.size() < kMaxAmountTextLength && t.endsWith(u"-")) {
        t.truncate(t.size() - 1);
        t.prepend(u'-');
    }
    if (!strict) {
        qsizetype first = 0;
        while (first < t.size() && !isNumberStart(t.at(first)))
            ++first;
        t.remove(0, first);
    }
    t.trim();

    const qsizetype dot = t.indexOf(u'.');
    const qsizetype comma = t.indexOf(u',');
    const qsizetype space = t.indexOf(u' ');
    if (dot >= 0 && comma >= 0 && comma < dot) { // '1,234.56'
        t.removeAll(u',');
    } else if (dot >= 0 && comma >= 0) { // '1.234,56'
        t.removeAll(u'.');
        t.replaceAll(u',', u'.');
    } else if (space >= 0 && comma >= 0 && space < comma) { // '1 234,56'
        t.removeAll(u' ');
        t.replaceAll(u',', u'.');
    } else if (comma >= 0 && dot < 0) {
        // '12,5', '12,50', '0,1234' have a decimal comma; '1,234' and '1,50,000' do not.
        const qsizetype after = t.size() - comma - 1;
        if (after == 1 || after == 2 || after == 4)
            t.replaceAll(u',', u'.');
    }

    const char16_t separator = decimalSeparator.unicode();
    if (separator != u' ')
        t.removeAll(u' ');
    if (separator != u',')
        t.removeAll(u',');
    if (separator != u'.') {
        const qsizetype firstDot = t.indexOf(u'.');
        if (firstDot >= 0)
            t.set(firstDot, separator);
    }
    if (!strict) {
        qsizetype end = t.size();
        while (end > 0) {
            const char16_t c = t.at(end - 1);
            if (c == u'-' || isDigit(c) || c == u'E' || c == u'e' || c == separator)
                break;
            --end;
        }
        t.truncate(end);
    }
    if (t.isEmpty() || (t.size() == 1 && t.at(0) == separator) || t.contains(u'E') ||
        t.contains(u'e'))
        return false;

    double number = 0;
    if (!readFloat(t.view(), decimalSeparator, false, number) || number > kMaxAmount)
        return false;
    value = number;
    return true;
}

double StrToAmount(QStringView s) {
    double value = 0;
    return TryStrToAmount(s, value, false) ? value : 0;
}

bool IsAmount(QStringView s) {
    double scratch = 0;
    return !s.isEmpty() && TryStrToAmount(s, scratch, true);
}

bool IsExponentNumber(QStringView s) {
    return IsExponentNumber(s, LocaleDecimalSeparator());
}

bool IsExponentNumber(QStringView s, QChar decimalSeparator) {
    if (!s.contains(u'E', Qt::CaseInsensitive))
        return false;
    double number = 0;
    return readFloat(s, decimalSeparator, true, number) && number > kMaxAmount;
}

} // namespace ledgrin
