/*
 * Checks the amount reader, which turns text with thousands marks, decimal separators, currency
 * codes and negative markers into a double, or refuses it and leaves 0. Lenient reading drops
 * stray words around the number, and strict reading refuses them. Separators are judged by their
 * position and by the digits after them, with the locale's decimal separator settling a lone
 * comma. Random tests hold the plain-amount shortcut to the general reading, and to a correctly
 * rounded decimal reading.
 */
#include "reading/amounts/amount_helper.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <random>
#include <string>

using namespace ledgrin;

namespace {

// The amount a text gives, or nothing when it is no amount.
std::optional<double> amount(const QString& s, bool strict, QChar separator = u'.') {
    // Starting from -42 shows that a failed conversion writes 0 rather than leaving the value
    // alone.
    double value = -42;
    if (TryStrToAmount(s, value, strict, separator))
        return value;
    EXPECT_EQ(value, 0.0) << "a failed conversion leaves 0";
    return std::nullopt;
}

struct Case {
    QString text;
    std::optional<double> lenient, strict;
};

void check(const Case& c, QChar separator = u'.') {
    SCOPED_TRACE("'" + c.text.toStdString() + "'");
    EXPECT_EQ(amount(c.text, false, separator), c.lenient);
    EXPECT_EQ(amount(c.text, true, separator), c.strict);
}

constexpr std::nullopt_t none = std::nullopt;

} // namespace

// A lone comma is a decimal mark with one, two or four digits after it ("12,5", "0,1234") but a
// thousands mark with three ("1,234" gives 1234). Where both marks appear, the last one is the
// decimal. Blanks, apostrophes and no-break spaces group thousands.
TEST(AmountHelper, ReadsSeparatorsByTheirPositions) {
    const Case cases[] = {
        {"1,234.56", 1234.56, 1234.56},
        {"1.234,56", 1234.56, 1234.56},
        {"1 234,56", 1234.56, 1234.56},
        {"$1,234.56", 1234.56, 1234.56},
        {"1'234.50", 1234.5, 1234.5},
        {"12,5", 12.5, 12.5},
        {"12,50", 12.5, 12.5},
        {"0,1234", 0.1234, 0.1234},
        {"1,234", 1234, 1234},
        {"1,50,000", 150000, 150000},
        {"1.234.567,89", 1234567.89, 1234567.89},
        {"1,234,567.89", 1234567.89, 1234567.89},
        {".5", 0.5, 0.5},
        {"5.", 5, 5},
        {"  -0.75\t", -0.75, -0.75},
        {"1\u00A0234,56", 1234.56, 1234.56},
    };
    for (const Case& c : cases)
        check(c);
}

// Trailing DR, CR, D, DB and OD in any case, a leading CR, parentheses and a trailing minus all
// make an amount negative. So do a macron, an underscore or code 0x96 before the number. A lone C
// does not, and "--5" reads as 5.
TEST(AmountHelper, NegativeMarkersAndCurrencies) {
    const Case cases[] = {
        {"(12.50)", -12.5, -12.5},
        {"12.50-", -12.5, -12.5},
        {"12.50 DR", -12.5, -12.5},
        {"12.50 CR", -12.5, -12.5},
        {"12.50CR", -12.5, -12.5},
        {"CR 12.50", -12.5, -12.5},
        {"12.50D", -12.5, -12.5},
        {"12.50DB", -12.5, -12.5},
        {"12.50OD", -12.5, -12.5},
        {"12.50 dr", -12.5, -12.5},
        {"12.50C", 12.5, 12.5},
        {"--5", 5, 5},
        {"+5", 5, 5},
        {"USD 100", 100, 100},
        {"€ 12,00", 12, 12},
        {"12,50 EUR", 12.5, 12.5},
        {"R 100.00", 100, 100},
        {"100 KT", 100, 100},
        {"POS 12.00", 12, 12},
        {"#123", 123, 123},
        {"-£1,234.56", -1234.56, -1234.56},
        {"\u00AF$12.00", -12, -12},
        {"_$12.00", -12, -12},
        {"\u009612.00", -12, -12},
        {"\u00E2\u201A\u00AC 5,00", 5, 5},
        {"US$ 7", 7, 7},
    };
    for (const Case& c : cases)
        check(c);
}

// Lenient reading takes the number out of the words around it; strict reading accepts only sign
// and currency marks around it.
TEST(AmountHelper, StrictRejectsWhatLenientDrops) {
    const Case cases[] = {
        {"abc 12.50", 12.5, none},
        {"12.50 abc", 12.5, none},
        {"Total 1,234.56 EUR", 1234.56, none},
    };
    for (const Case& c : cases)
        check(c);
}

// Refused: dot groups that do not fit thousands ("1.234.56"), dates, exponent forms, integers of
// thirteen digits, mixed runs of marks, and texts over 120 characters, counted before blanks are
// trimmed.
TEST(AmountHelper, RejectsWhatIsNoAmount) {
    const QString cases[] = {
        "1.234.56",
        "1.234.567",
        "12.5.",
        "2020-01-05",
        ".",
        "USD",
        "",
        "   ",
        "-",
        "1E5",
        "4.1234E+15",
        "1234567890123",
        "1,2,3.4.5",
        QString(121, QChar('1')),          // too long, whatever it holds
        QString(118, QChar(' ')) + "12.5", // 122 characters before trimming
    };
    for (const QString& text : cases)
        check({text, none, none});
}

// The largest positive amount is just below 10^12. A negative amount of exactly that size still
// reads, and 120 zeros fit the length limit.
TEST(AmountHelper, LimitsOfTheRange) {
    const Case cases[] = {
        {"999999999999.99", 999999999999.99, 999999999999.99},
        {"1000000000000", none, none},
        {"-1000000000000", -1000000000000.0, -1000000000000.0},
        {QString(120, QChar('0')), 0, 0},
    };
    for (const Case& c : cases)
        check(c);
}

// With a comma locale, a lone comma before three digits is a decimal mark ("1,234" gives 1.234),
// while texts carrying both marks read as they do under a dot locale.
TEST(AmountHelper, CommaAsLocaleDecimalSeparator) {
    const Case cases[] = {
        {"1,234", 1.234, 1.234}, {"1.234,56", 1234.56, 1234.56},
        {"12.50", 12.5, 12.5},   {"1,234.56", 1234.56, 1234.56},
        {",", none, none},
    };
    for (const Case& c : cases)
        check(c, u',');
}

// The normal form writes a negative with a minus: parentheses, a trailing D and a leading CR give
// a leading minus, and DR gives a trailing one. A currency code is dropped but its blank is kept,
// "1.234,56" becomes "1234.56", letters are upper-cased and a lone parenthesis is dropped.
TEST(AmountHelper, NormalizedText) {
    struct Norm {
        QString in, out;
    };
    const Norm cases[] = {
        {"(12.50)", "-12.50"}, {"12.50 DR", "12.50-"}, {"USD 100", " 100"}, {"1.234,56", "1234.56"},
        {"12.50D", "-12.50"},  {" cr 5 ", "-5"},       {"a(b", "AB"},       {",5", ",5"},
    };
    for (const Norm& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(NormalizeAmountText(c.in), c.out);
    }
}

// StrToAmount reads leniently and gives 0 for no amount; IsAmount answers strictly.
TEST(AmountHelper, ConvenienceForms) {
    EXPECT_EQ(StrToAmount(u"abc"), 0.0);
    EXPECT_EQ(StrToAmount(u"Paid: 12.50"), 12.5);
    EXPECT_EQ(StrToAmount(u"-12.50 EUR"), -12.5);
    EXPECT_FALSE(IsAmount(u""));
    EXPECT_TRUE(IsAmount(u"1,234.56"));
    EXPECT_FALSE(IsAmount(u"12.50 abc"));
    EXPECT_EQ(LocaleDecimalSeparator(), QChar(u'.')); // the tests run in C.UTF-8
}

// Only unsigned texts with a large exponent such as E13 or E15, the given decimal separator and
// nothing after them count; "1E5" and "1E999" do not.
TEST(AmountHelper, ExponentNumbers) {
    struct ExpCase {
        QString text;
        bool expected;
    };
    const ExpCase cases[] = {
        {"4.1234E+15", true},  {"4.12345e15", true}, {" 1E13 ", true},    {"1E5", false},
        {"12.50", false},      {"1E", false},        {"E15", false},      {"1E999", false},
        {"4,1234E+15", false}, {"-4.1E+15", false},  {"4.1E+15x", false}, {"", false},
    };
    for (const ExpCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IsExponentNumber(c.text, u'.'), c.expected);
    }
    EXPECT_TRUE(IsExponentNumber(u"4,1234E+15", u','));
}

// Only that nothing crashes is checked; the results are ignored. The 10 << 20 nines make a text of
// 10,485,760 characters, of which NormalizeAmountText gets only the first 4096.
TEST(AmountHelper, SurvivesHostileText) {
    const QString cases[] = {
        QString(QChar(0xD800)),
        QString(QChar(0xDC00)) + "12",
        QString(3, QChar(0)),
        "\x01\x02(\x03)",
        QString(10 << 20, QChar('9')),
        "((((",
        "))",
        "-",
        "--",
        "(-)",
        ",,,",
        "...",
        "D",
        "CR",
        "C",
        "DB",
    };
    for (const QString& text : cases) {
        double value = 1;
        TryStrToAmount(text, value, false);
        TryStrToAmount(text, value, true);
        NormalizeAmountText(text.left(4096));
        IsExponentNumber(text);
    }
}

// Plain amounts (a minus, digits, dots and commas) are read without the general
// clean-up: the shortcut must agree with the general reading alone
// (TryStrToAmountReference) on every text, strict or not, for either decimal
// separator. The texts are plain spellings and near misses the shortcut must
// hand on: a plus, blanks, a second minus, currency marks, other digits.
TEST(AmountHelper, PlainAmountShortcutAgreesWithTheGeneralReading) {
    QStringList texts = {"-4.85",
                         "2741,07",
                         "1,234.56",
                         "1.234,56",
                         "100",
                         "-0",
                         "1,234",
                         "12,5",
                         "0,1234",
                         "1,23456",
                         "1.234",
                         "1.234.567",
                         "1,234,56",
                         "1.2,3",
                         "1,2.3",
                         "-",
                         "1.",
                         ",5",
                         "99999999999999",
                         "999999999999.99",
                         "1000000000000.00",
                         "007,50"};
    std::mt19937 random(5);
    for (int i = 0; i < 5000; ++i) {
        // A third of the texts start with a minus. Each has one to four digit runs joined by a dot
        // or a comma; the first run has up to nine digits and the others up to seven, and any run
        // may be empty.
        QString text = random() % 3 == 0 ? QStringLiteral("-") : QString();
        const int runs = 1 + int(random() % 4);
        for (int r = 0; r < runs; ++r) {
            if (r > 0)
                text += QChar(random() % 2 ? u'.' : u',');
            const int digits = int(random() % (r == 0 ? 10 : 8));
            for (int d = 0; d < digits; ++d)
                text += QChar(char16_t(u'0' + random() % 10));
        }
        texts.append(text);
    }
    // Each near miss goes into a text already in the list, at any position from before its first
    // character to after its last.
    const char16_t nearMisses[] = {u'+', u' ', u'-', u'$', u'(', u')', u'E', u'\'', 0xA0, 0x0661};
    for (int i = 0; i < 5000; ++i) {
        QString text = texts.at(qsizetype(random() % texts.size()));
        text.insert(qsizetype(random() % (text.size() + 1)),
                    QChar(nearMisses[random() % std::size(nearMisses)]));
        texts.append(text);
    }
    for (const QChar decimal : {QChar(u'.'), QChar(u',')}) {
        for (const bool strict : {false, true}) {
            for (const QString& text : texts) {
                SCOPED_TRACE(text.toStdString() + (strict ? " strict " : " ") +
                             QString(decimal).toStdString());
                // Both start at -1, so a mode that leaves the result unwritten shows up as a
                // difference.
                double plain = -1, general = -1;
                const bool isPlain = TryStrToAmount(text, plain, strict, decimal);
                ASSERT_EQ(isPlain, TryStrToAmountReference(text, general, strict, decimal));
                ASSERT_EQ(plain, general);
                // Comparing the sign bits tells -0 from 0, which ASSERT_EQ on doubles does not.
                ASSERT_EQ(std::signbit(plain), std::signbit(general));
            }
        }
    }
}

// Plain amounts of every length and layout read exactly as their digits written
// as one decimal number: the same double as a correctly rounded reading of
// '[-]digits.digits', whichever decimal separator the locale has. Cheap enough for
// many cases, so the rarer branches (long numbers, four decimals, thousands
// marks) are all met.
TEST(AmountHelper, PlainAmountsReadAsTheirDecimalNumber) {
    std::mt19937_64 random(15);
    const auto digitsOf = [&random](int count, bool leadingZero) {
        std::string digits;
        // A leading zero is allowed only when asked for, so most whole parts start with 1 to 9.
        for (int i = 0; i < count; ++i)
            digits += char('0' + ((i == 0 && !leadingZero) ? 1 + random() % 9 : random() % 10));
        return digits;
    };
    for (int i = 0; i < 200000; ++i) {
        const bool negative = random() % 3 == 0;
        std::string whole, fraction, text;
        switch (random() % 5) {
        case 0: // '1234'
            // Up to twenty whole digits, so some values pass 10^12 and must be refused.
            whole = digitsOf(1 + int(random() % 20), random() % 4 == 0);
            text = whole;
            break;
        case 1: // '1234.5', '0.125'
            whole = digitsOf(1 + int(random() % 17), random() % 4 == 0);
            fraction = digitsOf(1 + int(random() % 6), true);
            text = whole + "." + fraction;
            break;
        case 2: { // '1234,5', '12,50', '0,1234': a decimal comma by its length
            // Only one, two or four decimals, since a comma before three digits reads as a
            // thousands mark.
            static constexpr int kLengths[] = {1, 2, 4};
            whole = digitsOf(1 + int(random() % 17), random() % 4 == 0);
            fraction = digitsOf(kLengths[random() % 3], true);
            text = whole + "," + fraction;
            break;
        }
        default: { // '1,234.56' and '1.234,56'
            const bool commaThousands = random() % 2 == 0;
            const std::string head = digitsOf(1 + int(random() % 3), false);
            const std::string group = digitsOf(3, true);
            whole = head + group;
            fraction = digitsOf(1 + int(random() % 6), true);
            text = head + (commaThousands ? "," : ".") + group + (commaThousands ? "." : ",") +
                   fraction;
            break;
        }
        }
        if (negative)
            text = "-" + text;
        // The same digits with a dot as the only separator; for example "-1,234.56" becomes
        // "-1234.56".
        const std::string decimal =
            (negative ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
        double expected = 0;
        // from_chars gives the correctly rounded double, which the reading must match exactly.
        std::from_chars(decimal.data(), decimal.data() + decimal.size(), expected);
        // Only the upper bound is checked, so negative amounts are expected to read whatever their
        // size.
        const bool inRange = expected <= kMaxAmount;
        for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
            double value = -1;
            const bool read = TryStrToAmount(QString::fromStdString(text), value, false, separator);
            ASSERT_EQ(read, inRange) << text << " with " << char(separator.unicode());
            if (read) {
                ASSERT_EQ(value, expected) << text << " with " << char(separator.unicode());
            }
        }
    }
}
