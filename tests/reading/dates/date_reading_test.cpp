/*
 * Tests ReadDateText and IsNeverADate under various DateReadingRules. The numeric shortcuts must
 * match the general reading, which is reached by a leading blank, over random texts and every rule
 * combination. Every calendar day must map to its TDate, never-a-date texts must read as no date,
 * and colon-separated four-digit-year dates must read.
 */
#include "model/tdate.h"
#include "reading/dates/date_locale.h"
#include "reading/dates/date_months.h"
#include "reading/dates/date_reading.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

#include <random>

using namespace ledgrin;

namespace {

// Readings agree only if all four fields match, with the date compared as an exact double.
bool sameReading(const DateReading& a, const DateReading& b) {
    return a.isDate == b.isDate && a.date == b.date && a.formatIndex == b.formatIndex &&
           a.provesFormat == b.provesFormat;
}

} // namespace

// Digits joined by '/', '-' or '.' and negative amounts are read without the
// general text clean-up. A leading blank takes a text the general way (the clean-up
// trims it), so both ways must agree on every such text under every rule set.
TEST(DateReading, NumericShortcutsAgreeWithTheGeneralReading) {
    const LocaleMonthNames english = LocaleMonthNames::From(TDateLocale::Fallback());
    const LocaleMonthNames japanese =
        LocaleMonthNames::From(TDateLocale::FromQLocale(QLocale(QLocale::Japanese)));
    // Besides the usual lists, the sets include a digit used as a separator and a two-character
    // separator, so the shortcut is tried where digits and separators mix.
    const QStringList separatorSets[] = {{"/", "-", ".", "'"}, {"/", "-", "'"},
                                         {".", "/", "-", "'"}, {"/"},
                                         {"/", "1"},           {"-", "/."}};
    const QString formats[] = {"m/d/y", "d/m/y", "y/m/d", ""};

    // A fixed seed gives the same texts on every run, so a failing text can be traced again.
    std::mt19937 random(7);
    const auto number = [&random](int digits) {
        QString s;
        for (int i = 0; i < digits; ++i)
            s += QChar(char16_t(u'0' + random() % (i == 0 && random() % 2 ? 4 : 10)));
        return s;
    };
    QStringList texts = {"02/27/2016", "27.02.2016", "2016-02-27",  "5.1.20",   "29.02.2021",
                         "00/00/0000", "1-2-3",      "13.05.2020",  "12.5.345", "2016.02.27",
                         "-4,85",      "-1.234,56",  "-12/05/2020", "-",        "--1",
                         "-0,00",      "1/2/3/4",    "1//2",        "1.2-3",    "0001/01/01"};
    // Each random text has one to four digits, a separator and one to three digits. Four times in
    // five, a third part of one to five digits follows, one time in seven after a different
    // separator. One text in six gets a leading minus.
    for (int i = 0; i < 3000; ++i) {
        const char16_t separator = u"/-.,"[random() % 4];
        QString text = number(1 + random() % 4) + QChar(separator) + number(1 + random() % 3);
        if (random() % 5 != 0)
            text += QChar(random() % 7 == 0 ? u"/-."[random() % 3] : separator) +
                    number(1 + random() % 5);
        if (random() % 6 == 0)
            text.prepend(u'-');
        texts.append(text);
    }

    // 6 separator sets, 4 formats, 2 dot settings, 2 years and 2 month lists give 192 rule sets,
    // each run over all 3020 texts.
    for (const QStringList& separators : separatorSets) {
        for (const QString& format : formats) {
            for (const bool dots : {true, false}) {
                for (const int yearToUse : {2026, 0}) {
                    for (const LocaleMonthNames* months : {&english, &japanese}) {
                        DateReadingRules rules;
                        rules.firstFormat = format;
                        rules.yearToUse = yearToUse;
                        rules.currentYear = 2026;
                        rules.dotAsSeparator = dots;
                        // The rules keep pointers to the separator list and the month names, both
                        // of which outlive every reading here.
                        rules.separators = &separators;
                        rules.months = months;
                        for (const QString& text : texts) {
                            SCOPED_TRACE((text + " / " + separators.join(' ') + " / " + format)
                                             .toStdString() +
                                         (dots ? " dots" : "") + " " + std::to_string(yearToUse));
                            ASSERT_TRUE(sameReading(ReadDateText(text, rules),
                                                    ReadDateText(QLatin1Char(' ') + text, rules)));
                        }
                    }
                }
            }
        }
    }
}

// Every day the readings accept lands on the TDate the model gives that QDate, at
// 13:00; the days that do not exist are refused.
TEST(DateReading, DaysMatchTheCalendar) {
    const LocaleMonthNames english = LocaleMonthNames::From(TDateLocale::Fallback());
    const QStringList separators = {"/", "-"};
    DateReadingRules rules;
    rules.firstFormat = u"y/m/d";
    rules.yearToUse = 2026;
    rules.currentYear = 2026;
    rules.separators = &separators;
    rules.months = &english;
    // 1904, 2000, 2024 and 2400 are leap years; 1902, 1999, 4321, 9998 and the century year 2100
    // are not, so 29 February is both accepted and refused.
    for (const int year : {1902, 1904, 1999, 2000, 2024, 2100, 2400, 4321, 9998}) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= 31; ++day) {
                // Unpadded parts, e.g. '2024-2-9', are read under the y/m/d first format.
                const QString text = QStringLiteral("%1-%2-%3").arg(year).arg(month).arg(day);
                SCOPED_TRACE(text.toStdString());
                const DateReading reading = ReadDateText(text, rules);
                const QDate expected(year, month, day);
                if (expected.isValid()) {
                    ASSERT_TRUE(reading.isDate);
                    // For example, 2024-2-29 must equal ToTDate of that QDate plus 13/24, about
                    // 0.5417 of a day.
                    ASSERT_EQ(reading.date, ToTDate(expected) + 13.0 / 24.0);
                } else {
                    // Of the days QDate refuses, only 29 February (as in '1999-2-29') still counts
                    // as a date, with value 0.0; days such as 30 February or 31 April are not
                    // dates at all.
                    ASSERT_EQ(reading.isDate, month == 2 && day == 29);
                    ASSERT_EQ(reading.date, 0.0);
                }
            }
        }
    }
}

// Splitting skips the date reading for texts IsNeverADate names: the general reading
// (a leading blank takes a text that way) must find no date in them either.
TEST(DateReading, NeverADateMeansNoDate) {
    const LocaleMonthNames english = LocaleMonthNames::From(TDateLocale::Fallback());
    const QStringList separators = {"/", "-", ".", "'"};
    struct Case {
        QString text;
        bool never;
    };
    // '-0/1' and '0-0-0000' are never dates, while '-1-2-2020x' must not be skipped.
    const Case cases[] = {
        {"-136,05", true},
        {"-1.234,56", true},
        {"-4.85", true},
        {"-0/1", true},
        {"SEATTLE WA", true},
        {"0-0-0000", true},
        {"", true},
        {"-5 JAN 2020", false},
        {"1-2-2020", false},
        {"-1-2-2020x", false},
        {"27.02.2016", false},
        {"02/27/2016", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IsNeverADate(c.text), c.never);
        // Only texts named never-a-date are read, with dots on and off, both directly and after a
        // blank.
        if (!c.never)
            continue;
        for (const bool dots : {true, false}) {
            DateReadingRules rules;
            rules.firstFormat = u"d/m/y";
            rules.yearToUse = 2026;
            rules.currentYear = 2026;
            rules.dotAsSeparator = dots;
            rules.separators = &separators;
            rules.months = &english;
            EXPECT_FALSE(ReadDateText(c.text, rules).isDate);
            EXPECT_FALSE(ReadDateText(QLatin1Char(' ') + c.text, rules).isDate);
        }
    }
}

// '2012:03:01' was cut away as a time of day.
TEST(DateReading, AFourDigitYearWithColonsIsADate) {
    DateReadingRules rules;
    rules.firstFormat = u"m/d/y";
    rules.yearToUse = 2026;
    rules.currentYear = 2026;
    const QStringList separators = {QStringLiteral("/"), QStringLiteral("-")};
    rules.separators = &separators;
    struct Case {
        const char* text;
        const char* date; // empty: no date
    };
    const Case cases[] = {
        {"2016:03:15", "2016-03-15"},
        {"2012:3:1", "2012-03-01"},
        {"2016:03:15 10:20:30", "2016-03-15"},
        {"10:20:30", ""},
        {"2016:13:15", ""},
        {"016:03:15", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DateReading reading = ReadDateText(QString::fromUtf8(c.text), rules);
        // An empty expectation fails only on a reading that is a date with a positive value.
        if (*c.date == 0) {
            EXPECT_FALSE(reading.isDate && reading.date > 0);
        } else {
            ASSERT_TRUE(reading.isDate);
            // Comparing ISO strings checks year, month and day and ignores the time of day in the
            // value; '2012:3:1' must give '2012-03-01'.
            EXPECT_EQ(TDateToQDate(reading.date).toString(Qt::ISODate), c.date);
        }
    }
}
