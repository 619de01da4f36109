// Amounts, date-times, zone suffixes and the reference hash as OFX writes them.
#include "support/qt_print.h"
#include "writing/ofx_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace ledgrin;

namespace {

// Builds a reading at the worked-example moment with the given offset, in seconds east of UTC.
// With known false the offset counts as undetermined, and the suffix tests show such a reading
// written as [0] whatever the offset.
TClockReading Clock(int offsetSeconds, bool known = true) {
    return {QDate(2018, 11, 29), QTime(14, 5, 2, 123), offsetSeconds, known};
}

} // namespace

// 0.125 and -0.125 are exact in binary, so they are true ties and go away from zero. 2.675 and
// 1.005 are stored just below their ties and go down. -0.004 becomes zero cents and loses its
// sign. NaN and infinity both print as 0.00. The largest value keeps its stored digits, not the
// typed ones.
TEST(OFXFormat, AmountsHaveTwoDecimalsPointAndNoGrouping) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0.00"},
        {-0.0, "0.00"},
        {-45.2, "-45.20"},
        {1500, "1500.00"},
        {1234567.891, "1234567.89"},
        {0.125, "0.13"}, // exact tie: away from zero
        {-0.125, "-0.13"},
        {2.675, "2.67"}, // stored as 2.67499…
        {1.005, "1.00"}, // stored as 1.00499…
        {0.1 + 0.2, "0.30"},
        {-0.004, "0.00"}, // rounds to zero: no "-0.00"
        {0.005, "0.01"},
        {12345678901.23, "12345678901.23"},
        {99999999999999.99, "99999999999999.98"}, // stored as …99.984
        {1e20, "100000000000000000000.00"},
        {std::numeric_limits<double>::quiet_NaN(), "0.00"},
        {std::numeric_limits<double>::infinity(), "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatOFXAmount(c.value).ToString(), QString::fromLatin1(c.text));
    }
}

TEST(OFXFormat, AmountsRoundAsLlroundDoes) {
    // The amount is cut to whole cents and the cut-off fraction decides: the
    // same cents as llround on the exact extended product, ties and the
    // neighbours of ties included.
    auto expected = [](double value) {
        // The reference: llround on the product taken in long double, so the cents do not depend
        // on a double product that may already have rounded.
        const long long cents = std::llround(static_cast<long double>(value) * 100.0L);
        // Negating in unsigned arithmetic keeps the magnitude defined even for the most negative
        // cents value.
        const unsigned long long magnitude = cents < 0 ? 0ULL - cents : cents;
        return QString::asprintf("%s%llu.%02llu", cents < 0 ? "-" : "", magnitude / 100,
                                 magnitude % 100);
    };
    // Every thousandth from -200 to 200 hits each half-cent tie (x.xx5). Each value is checked
    // together with its neighbours one step below and above, so both sides of every tie are
    // covered. ASSERT stops at the first mismatch rather than reporting thousands.
    for (long long thousandths = -200'000; thousandths <= 200'000; thousandths += 1) {
        const double value = thousandths / 1000.0;
        for (double v : {value, std::nextafter(value, -1e300), std::nextafter(value, 1e300)}) {
            ASSERT_EQ(FormatOFXAmount(v).ToString(), expected(v)) << v;
        }
    }
    // Large magnitudes, and the double just below one half, where the cut-off fraction lies
    // closest to the rounding boundary.
    for (double v : {123456789012.345, -987654321098.765, 999999999999999.0, 0.49999999999999994})
        EXPECT_EQ(FormatOFXAmount(v).ToString(), expected(v)) << v;
}

TEST(OFXFormat, AmountsOfEveryMagnitudeRoundAsLlroundDoes) {
    // Random cents at every magnitude up to where amounts stop being money (1e15),
    // their neighbours, and exact halves of a cent (n / 8), which the double
    // product cannot decide alone.
    auto expected = [](double value) {
        const long long cents = std::llround(static_cast<long double>(value) * 100.0L);
        const unsigned long long magnitude = cents < 0 ? 0ULL - cents : cents;
        return QString::asprintf("%s%llu.%02llu", cents < 0 ? "-" : "", magnitude / 100,
                                 magnitude % 100);
    };
    // The seed is fixed, so every run checks the same 200,000 values.
    std::mt19937_64 random(77);
    for (int i = 0; i < 200'000; ++i) {
        // Between 1 and 15 digits. whole modulo 10^digits keeps that many low digits, so small and
        // large magnitudes come up about equally often.
        const int digits = 1 + int(random() % 15);
        const long long whole = static_cast<long long>(random() % 100'000'000'000'000'000ULL);
        double value = static_cast<double>(whole % static_cast<long long>(std::pow(10.0, digits)));
        // One value in three becomes eighths, for example 1/8 = 0.125, which are exact half cents.
        // The others become cents or thousandths.
        value = i % 3 == 0 ? value / 8 : value / (i % 3 == 1 ? 100 : 1000);
        if (random() % 2)
            value = -value;
        for (double v : {value, std::nextafter(value, -1e300), std::nextafter(value, 1e300)}) {
            ASSERT_EQ(FormatOFXAmount(v).ToString(), expected(v)) << v;
        }
    }
}

// PutDecimalDigits writes the digits of a number with no terminator and returns the end pointer.
// The buffer of 24 leaves room for the 20 digits of the largest uint64.
TEST(OFXFormat, DecimalDigitsOfEveryLength) {
    std::vector<std::uint64_t> numbers = {0, 1, 9, std::numeric_limits<std::uint64_t>::max()};
    for (std::uint64_t power = 10; power <= 10'000'000'000'000'000'000ULL; power *= 10) {
        // One below, at and one above each power of ten is where the digit count changes.
        numbers.insert(numbers.end(), {power - 1, power, power + 1});
        // After 10^19 the next multiplication by ten would overflow and wrap to a value below the
        // loop bound, so the loop must stop here.
        if (power > std::numeric_limits<std::uint64_t>::max() / 10)
            break;
    }
    std::mt19937_64 random(5);
    for (int i = 0; i < 10'000; ++i)
        numbers.push_back(random() >> (random() % 64));
    for (const std::uint64_t number : numbers) {
        char text[24];
        const char* end = PutDecimalDigits(text, number);
        EXPECT_EQ(std::string(text, static_cast<std::size_t>(end - text)), std::to_string(number));
    }
}

// The expected texts put day 0 at 1899-12-30. The clock used here is -5 hours from UTC. A date of
// 0 means no date: styles that carry a zone write the moment of writing instead, with its 123
// milliseconds dropped to .000, while styles without a zone write day 0 itself.
TEST(OFXFormat, DatesByStyle) {
    const TDate midnight = ToTDate(QDate(2018, 11, 3));
    const TDate recognised = ToTDate(QDate(2018, 11, 1), QTime(13, 0));
    struct Case {
        TDate d;
        TOFXDateStyle style;
        const char* text;
    };
    const Case cases[] = {
        {midnight, TOFXDateStyle::Milliseconds, "20181103000000.000[-5]"},
        {recognised, TOFXDateStyle::Milliseconds, "20181101130000.000[-5]"},
        {midnight, TOFXDateStyle::Seconds, "20181103000000[-5]"},
        {midnight, TOFXDateStyle::SecondsNoZone, "20181103000000"},
        {midnight, TOFXDateStyle::DayNoZone, "20181103"},
        // No date: the moment of writing where a suffix is written...
        {0, TOFXDateStyle::Milliseconds, "20181129140502.000[-5]"},
        {0, TOFXDateStyle::Seconds, "20181129140502[-5]"},
        // ...and day 0 itself where none is.
        {0, TOFXDateStyle::SecondsNoZone, "18991230000000"},
        {0, TOFXDateStyle::DayNoZone, "18991230"},
        // Beyond the year 9999 or not a number: the moment, with ".000".
        {3e6, TOFXDateStyle::DayNoZone, "20181129140502.000"},
        {std::nan(""), TOFXDateStyle::Seconds, "20181129140502.000[-5]"},
        {-700000, TOFXDateStyle::Milliseconds, "20181129140502.000[-5]"},
        // The last millisecond of a day stays on that day.
        {ToTDate(QDate(2018, 11, 3)) + 0.99999999999, TOFXDateStyle::SecondsNoZone,
         "20181103235959"},
        {ToTDate(QDate(1, 1, 1)), TOFXDateStyle::DayNoZone, "00010101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Only the date-time texts vary; every case shares the -5 hour clock.
        EXPECT_EQ(FormatOFXDate(c.d, c.style, Clock(-5 * 3600)).ToString(),
                  QString::fromLatin1(c.text));
    }
}

// Offsets become whole hours truncated toward zero, so +5:30 gives 5 and -3:30 gives -3. +13 and
// +14 are capped at 12, while -12 is kept. An unknown zone gives 0.
TEST(OFXFormat, ZoneSuffixTruncatesTowardZeroAndCapsAtTwelve) {
    struct Case {
        int offsetSeconds;
        bool known;
        const char* text;
    };
    const Case cases[] = {
        {0, true, "[0]"},
        {-5 * 3600, true, "[-5]"},
        {2 * 3600, true, "[2]"},
        {5 * 3600 + 1800, true, "[5]"},     // UTC+5:30
        {-(3 * 3600 + 1800), true, "[-3]"}, // UTC-3:30
        {13 * 3600, true, "[12]"},
        {14 * 3600, true, "[12]"},
        {-10 * 3600, true, "[-10]"},
        {-12 * 3600, true, "[-12]"},
        {-5 * 3600, false, "[0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OFXZoneSuffix(Clock(c.offsetSeconds, c.known)).ToString(),
                  QString::fromLatin1(c.text));
    }
}

TEST(OFXFormat, ClockStampAndDay) {
    // The clock stamp is date, time and milliseconds run together with no zone.
    EXPECT_EQ(FormatClockStamp(Clock(0)).ToString(), "20181129140502123");
    EXPECT_EQ(FormatOFXDay(ToTDate(QDate(2018, 11, 3), QTime(13, 0))).ToString(), "20181103");
    // Unlike FormatOFXDate, FormatOFXDay gives empty text for a day far out of range instead of
    // falling back to the clock.
    EXPECT_EQ(FormatOFXDay(1e9).ToString(), "");
}

// In the table, a hash of 0 marks a case with no fixed value. It is checked against Add over the
// value's own UTF-8 bytes, so a surrogate pair must hash as one four-byte sequence.
TEST(OFXFormat, Fnv1aOfUtf8Bytes) {
    // Published FNV-1a 32-bit values.
    struct Case {
        QString text;
        std::uint32_t hash;
    };
    const Case cases[] = {
        {"", 2166136261u},
        {"a", 0xE40C292Cu},
        {"foobar", 0xBF9CF968u},
        // U+00E9 is C3 A9 in UTF-8; U+1F600 is F0 9F 98 80.
        {QString::fromUtf8("\xC3\xA9"), 0},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TFnv1a hash;
        hash.AddUtf16(c.text);
        if (c.hash != 0) {
            EXPECT_EQ(hash.Value(), c.hash);
        } else {
            TFnv1a bytes;
            bytes.Add(QLatin1StringView(c.text.toUtf8()));
            EXPECT_EQ(hash.Value(), bytes.Value());
        }
    }
    // Pieces hash as their concatenation.
    TFnv1a pieces;
    pieces.Add(QLatin1StringView("foo"));
    pieces.AddUtf16(u"bar");
    EXPECT_EQ(pieces.Value(), 0xBF9CF968u);
}
