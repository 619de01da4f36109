#include "writing/ofx_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace ledgrin {

namespace {

// TDate range of the years 1 to 9999 (0001-01-01 to the end of 9999-12-31).
constexpr double kFirstDay = -693593.0;
constexpr double kPastLastDay = 2958466.0;
constexpr double kMsPerDay = 86400000.0;
// Day 0 of TDate (1899-12-30) counted from 1970-01-01.
constexpr long long kEpochShift = -25569;

struct TCivilTime {
    int Year, Month, Day, Hour, Minute, Second;
};

// Proleptic Gregorian date of a day count from 1970-01-01 (H. Hinnant's algorithm).
void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool DecodeTDate(TDate d, TCivilTime& t) {
    if (!(d >= kFirstDay && d < kPastLastDay))
        return false;
    const double day = std::floor(d);
    long long ms = std::llround((d - day) * kMsPerDay);
    if (ms >= static_cast<long long>(kMsPerDay))
        ms = static_cast<long long>(kMsPerDay) - 1;
    CivilFromDays(static_cast<long long>(day) + kEpochShift, t.Year, t.Month, t.Day);
    const long long seconds = ms / 1000;
    t.Hour = static_cast<int>(seconds / 3600);
    t.Minute = static_cast<int>(seconds / 60 % 60);
    t.Second = static_cast<int>(seconds % 60);
    return true;
}

TCivilTime CivilOf(const TClockReading& now) {
    return {now.Date.year(), now.Date.month(),  now.Date.day(),
            now.Time.hour(), now.Time.minute(), now.Time.second()};
}

char* PutDigits(char* out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

char* PutDay(char* out, const TCivilTime& t) {
    out = PutDigits(out, t.Year, 4);
    out = PutDigits(out, t.Month, 2);
    return PutDigits(out, t.Day, 2);
}

char* PutSeconds(char* out, const TCivilTime& t) {
    out = PutDay(out, t);
    out = PutDigits(out, t.Hour, 2);
    out = PutDigits(out, t.Minute, 2);
    return PutDigits(out, t.Second, 2);
}

bool HasZone(TOFXDateStyle style) {
    return style == TOFXDateStyle::Milliseconds || style == TOFXDateStyle::Seconds;
}

// "00" to "99", for writing two digits at a time.
constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324"
                               "25262728293031323334353637383940414243444546474849"
                               "50515253545556575859606162636465666768697071727374"
                               "75767778798081828384858687888990919293949596979899";

} // namespace

namespace {

// How many decimal digits `number` has: the bit length gives it to within one.
int DecimalLength(std::uint64_t number) {
    static constexpr std::uint64_t kPowersOfTen[20] = {1ULL,
                                                       10ULL,
                                                       100ULL,
                                                       1000ULL,
                                                       10000ULL,
                                                       100000ULL,
                                                       1000000ULL,
                                                       10000000ULL,
                                                       100000000ULL,
                                                       1000000000ULL,
                                                       10000000000ULL,
                                                       100000000000ULL,
                                                       1000000000000ULL,
                                                       10000000000000ULL,
                                                       100000000000000ULL,
                                                       1000000000000000ULL,
                                                       10000000000000000ULL,
                                                       100000000000000000ULL,
                                                       1000000000000000000ULL,
                                                       10000000000000000000ULL};
    if (number < 10)
        return 1;
    const int bits = 64 - __builtin_clzll(number);
    const int estimate = bits * 1233 >> 12; // bits * log10(2)
    return estimate + (number >= kPowersOfTen[estimate] ? 1 : 0);
}

// The two-decimal text of a number of cents, "-" before a negative one:
// written backwards from its last digit, two digits a step, then moved to the
// front in one copy of fixed length.
void PutCents(TAmountText& text, long long cents) {
    unsigned long long magnitude = cents < 0 ? 0ULL - static_cast<unsigned long long>(cents)
                                             : static_cast<unsigned long long>(cents);
    char digits[64]; // the text ends at digits + 32; the copy reads 32 bytes
    char* const end = digits + 32;
    char* first = end - 2;
    std::memcpy(first, kDigitPairs + 2 * (magnitude % 100), 2);
    *--first = '.';
    magnitude /= 100;
    while (magnitude >= 100) {
        first -= 2;
        std::memcpy(first, kDigitPairs + 2 * (magnitude % 100), 2);
        magnitude /= 100;
    }
    if (magnitude >= 10) {
        first -= 2;
        std::memcpy(first, kDigitPairs + 2 * magnitude, 2);
    } else {
        *--first = static_cast<char>('0' + magnitude);
    }
    if (cents < 0)
        *--first = '-';
    std::memcpy(text.Text, first, 32);
    text.Length = static_cast<int>(end - first);
}

// The amount rounded from its exact value through the extended product: for
// the values FormatOFXAmount cannot round from the double product.
void FormatOFXAmountExtended(double value, TAmountText& text) {
    if (!std::isfinite(value)) {
        std::memcpy(text.Text, "0.00", 4);
        text.Length = 4;
        return;
    }
    if (std::fabs(value) < 1e15) {
        // The extended product is exact for these magnitudes, so rounding it is
        // the decimal rounding of the value itself: 0.125 gives 0.13, 2.675
        // (stored as 2.67499…) gives 2.67.
        const long double scaled = static_cast<long double>(value) * 100.0L;
        // Half away from zero, as llround does: the cut-off fraction is exact.
        long long cents = static_cast<long long>(scaled);
        const long double fraction = scaled - static_cast<long double>(cents);
        if (fraction >= 0.5L)
            ++cents;
        else if (fraction <= -0.5L)
            --cents;
        PutCents(text, cents);
        return;
    }
    // Amounts this large are not money; still a plain decimal number.
    const auto result =
        std::to_chars(text.Text, text.Text + sizeof text.Text, value, std::chars_format::fixed, 2);
    text.Length = static_cast<int>(result.ptr - text.Text);
}

} // namespace

char* PutDecimalDigits(char* out, std::uint64_t number) {
    char* const end = out + DecimalLength(number);
    char* first = end;
    while (number >= 100) {
        first -= 2;
        std::memcpy(first, kDigitPairs + 2 * (number % 100), 2);
        number /= 100;
    }
    if (number >= 10)
        std::memcpy(first - 2, kDigitPairs + 2 * number, 2);
    else
        first[-1] = static_cast<char>('0' + number);
    return end;
}

TAmountText FormatOFXAmount(double value) {
    // Below 1e13 the product with 100 is below 2^50: its rounding error is at
    // most half a step of 1/8 or finer, while a fraction other than exactly
    // one half is at least a step away from the half. So the double product
    // rounds as the exact one does, except at an exact half, where the error
    // decides; those go the extended way, as does every other value (large,
    // not a number). One text for every way: returned without a copy.
    TAmountText text;
    if (std::fabs(value) < 1e13) {
        const double scaled = value * 100.0;
        const long long cents = static_cast<long long>(scaled);
        const double fraction = scaled - static_cast<double>(cents); // exact
        if (fraction != 0.5 && fraction != -0.5) {
            PutCents(text, cents + (fraction > 0.5 ? 1 : 0) - (fraction < -0.5 ? 1 : 0));
            return text;
        }
    }
    FormatOFXAmountExtended(value, text);
    return text;
}

TZoneText OFXZoneSuffix(const TClockReading& now) {
    int hours = now.OffsetKnown ? now.UtcOffsetSeconds / 3600 : 0; // truncates toward zero
    if (hours > 12)
        hours = 12;
    TZoneText text;
    char* out = text.Text;
    *out++ = '[';
    if (hours < 0) {
        *out++ = '-';
        hours = -hours;
    }
    if (hours >= 10)
        *out++ = static_cast<char>('0' + hours / 10);
    *out++ = static_cast<char>('0' + hours % 10);
    *out++ = ']';
    text.Length = static_cast<int>(out - text.Text);
    return text;
}

TDateText FormatOFXDate(TDate d, TOFXDateStyle style, const TClockReading& now) {
    TDateText text;
    char* out = text.Text;
    TCivilTime t{};
    bool formatted = true;
    if (d == 0 && HasZone(style))
        t = CivilOf(now);
    else if (!DecodeTDate(d, t)) {
        t = CivilOf(now);
        formatted = false;
    }
    if (!formatted || style == TOFXDateStyle::Milliseconds) {
        out = PutSeconds(out, t);
        std::memcpy(out, ".000", 4);
        out += 4;
    } else if (style == TOFXDateStyle::DayNoZone) {
        out = PutDay(out, t);
    } else {
        out = PutSeconds(out, t);
    }
    if (HasZone(style)) {
        const TZoneText zone = OFXZoneSuffix(now);
        std::memcpy(out, zone.Text, zone.Length);
        out += zone.Length;
    }
    text.Length = static_cast<int>(out - text.Text);
    return text;
}

TShortText<24> FormatClockStamp(const TClockReading& now) {
    TShortText<24> text;
    char* out = PutSeconds(text.Text, CivilOf(now));
    out = PutDigits(out, now.Time.msec(), 3);
    text.Length = static_cast<int>(out - text.Text);
    return text;
}

TShortText<16> FormatOFXDay(TDate d) {
    TShortText<16> text;
    TCivilTime t{};
    if (DecodeTDate(d, t))
        text.Length = static_cast<int>(PutDay(text.Text, t) - text.Text);
    return text;
}

void TFnv1a::Add(QLatin1StringView ascii) {
    for (char c : ascii)
        AddByte(static_cast<unsigned char>(c));
}

void TFnv1a::AddUtf8(QByteArrayView utf8, bool upperASCII) {
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        AddByte(upperASCII && b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - ('a' - 'A'))
                                                   : b);
    }
}

void TFnv1a::AddUtf16(QStringView text, bool upperASCII) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t cp = text[i].unicode();
        if (cp < 0x80) {
            if (upperASCII && cp >= u'a' && cp <= u'z')
                cp -= u'a' - u'A';
            AddByte(static_cast<unsigned char>(cp));
            continue;
        }
        if (QChar::isHighSurrogate(cp) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(static_cast<char16_t>(cp), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(cp)) {
            cp = 0xFFFD;
        }
        if (cp < 0x800) {
            AddByte(static_cast<unsigned char>(0xC0 | (cp >> 6)));
        } else if (cp < 0x10000) {
            AddByte(static_cast<unsigned char>(0xE0 | (cp >> 12)));
            AddByte(static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
        } else {
            AddByte(static_cast<unsigned char>(0xF0 | (cp >> 18)));
            AddByte(static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F)));
            AddByte(static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
        }
        AddByte(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace ledgrin
