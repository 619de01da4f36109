/*
 * Tests TDateHelper: how ConvertDate turns text into a TDate and which day-month-year order the
 * text proves. It also covers how two-digit and missing years are filled, month names by locale,
 * and the helpers for format names. The fixture fixes the current and the default year and turns
 * dot separators on through reset, which the locale tests call again to get a fresh helper. The
 * check helper sets a preferred order, converts, and compares the answer, the value and the
 * confirmed order. A found date carries a one-pm fraction of a day.
 */
#include "reading/dates/date_helper.h"
#include "reading/dates/date_locale.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <optional>

using namespace ledgrin;

namespace {

// The clock and the current year at 2026, the default year 2026, dots counting.
class DateHelper : public testing::Test {
protected:
    void SetUp() override { reset(TDateLocale::Fallback()); }

    // A recogniser of that locale at its start.
    void reset(const TDateLocale& locale) {
        // The whole helper is replaced, so orders confirmed by earlier conversions do not carry
        // over. The year and dot settings must then be applied again.
        dates = TDateHelper(locale);
        dates.SetCurrentYear(2026);
        dates.SetDefaultYear(2026);
        dates.ConsiderDotAsSeparator(true);
    }
    TDateHelper dates;
};

// A converted value is a day number plus this fraction of a day, and check compares the part after
// the decimal point with it.
constexpr double kOnePm = 13.0 / 24.0;

struct Case {
    QString text;
    QString preferred;         // set before the conversion
    // Absent means ConvertDate returns false. An invalid QDate means it returns true but writes 0,
    // as for 29/02/2023, a day that does not exist.
    std::optional<QDate> date; // nothing: no date; an invalid QDate: true with the value 0
    QString confirmed = {};    // empty: unchanged (equal to the preferred format)
    // Passed to ConvertDate. In the cases below, 0 gives a year-less text the default year, -1
    // gives it no date, and a year such as 2019 fills in that year.
    int yearToUse = 0;
};

const QDate kZero; // true with the value 0

void check(TDateHelper& dates, const Case& c) {
    SCOPED_TRACE("'" + c.text.toStdString() + "' preferring " + c.preferred.toStdString());
    dates.SetPreferredDateFormat(c.preferred);
    // Starting at -1 shows that a failed conversion writes 0 instead of leaving the value
    // untouched.
    TDate value = -1;
    const bool isDate = dates.ConvertDate(c.text, value, QStringView(), c.yearToUse);
    EXPECT_EQ(isDate, c.date.has_value());
    // Both no date and a true answer with no valid day expect the value 0.
    if (!c.date || !c.date->isValid()) {
        EXPECT_EQ(value, 0.0);
    } else {
        EXPECT_EQ(TDateToQDate(value), *c.date);
        EXPECT_NEAR(value - static_cast<long long>(value), kOnePm, 1e-9);
    }
    // An empty expectation means the confirmed order must still equal the preferred one.
    EXPECT_EQ(dates.ConfirmedDateFormat(),
              c.confirmed.isEmpty() ? dates.PreferredDateFormat() : c.confirmed);
}

} // namespace

TEST_F(DateHelper, NumericDatesAndTheReadingTheyProve) {
    // Preferring m/d/y, '13/05/2020' confirms d/m/y, because 13 cannot be a month. '01/05/2020'
    // leaves the preference alone, because it reads both ways. '2020/13/05' fits no order and is
    // no date.
    const Case cases[] = {
        {"01/05/2020", "m/d/y", QDate(2020, 1, 5)},
        {"13/05/2020", "m/d/y", QDate(2020, 5, 13), "d/m/y"},
        {"2020-05-13", "m/d/y", QDate(2020, 5, 13), "y/m/d"},
        {"20200513", "m/d/y", QDate(2020, 5, 13), "y/m/d"},
        {"13.05.2020", "m/d/y", QDate(2020, 5, 13), "d/m/y"},
        {"01/05/2020", "d/m/y", QDate(2020, 5, 1)},
        {"05/13/2026", "d/m/y", QDate(2026, 5, 13), "m/d/y"},
        {"5.13.20", "d/m/y", QDate(2020, 5, 13)}, // 20 is not a recent two-digit year
        {"13/1/22", "m/d/y", QDate(2022, 1, 13), "d/m/y"},
        {"13/1/21", "m/d/y", QDate(2021, 1, 13)},
        {"13/01/1999", "m/d/y", QDate(1999, 1, 13)},
        {"311220", "m/d/y", QDate(2020, 12, 31)}, // a bare number proves nothing
        {"27.02.2016", "D/M/Y", QDate(2016, 2, 27), "d/m/y"},
        {"2016/02/27", "dd.mm.yyyy", QDate(2016, 2, 27), "y/m/d"},
        {"05 / 13 / 2020", "m/d/y", QDate(2020, 5, 13)},
        {"13-05-2020", "y/m/d", QDate(2020, 5, 13), "d/m/y"},
        {"2020/13/05", "m/d/y", std::nullopt},
    };
    for (const Case& c : cases)
        check(dates, c);
}

TEST_F(DateHelper, TwoDigitYearsAroundTheCurrentYear) {
    // With the current year at 2026, the two-digit years 00 to 49 fall in the 2000s and 55 gives
    // 1955. The years 56 to 69 are rejected, and 70 to 99 fall in the 1900s. Four-digit years
    // below 1902, the year 9999 and five-digit years are rejected.
    const Case cases[] = {
        {"12/31/00", "m/d/y", QDate(2000, 12, 31)},   {"12/31/49", "m/d/y", QDate(2049, 12, 31)},
        {"12/31/55", "m/d/y", QDate(1955, 12, 31)},   {"12/31/56", "m/d/y", std::nullopt},
        {"12/31/69", "m/d/y", std::nullopt},          {"12/31/70", "m/d/y", QDate(1970, 12, 31)},
        {"12/31/99", "m/d/y", QDate(1999, 12, 31)},   {"12/31/1901", "m/d/y", std::nullopt},
        {"12/31/1902", "m/d/y", QDate(1902, 12, 31)}, {"12/31/9999", "m/d/y", std::nullopt},
        {"12/31/20201", "m/d/y", std::nullopt},
    };
    for (const Case& c : cases)
        check(dates, c);
}

TEST_F(DateHelper, MonthNamesAndMissingYears) {
    // A year-less text takes the default year 2026 unless yearToUse says otherwise. '1.50' is no
    // date, because 50 cannot be a day.
    const Case cases[] = {
        {"Jan 5, 2020", "m/d/y", QDate(2020, 1, 5)},
        {"5 Jan 2020", "m/d/y", QDate(2020, 1, 5)},
        {"05-JAN-20", "m/d/y", QDate(2020, 1, 5)},
        {"05JAN2020", "m/d/y", QDate(2020, 1, 5)},
        {"27 Feb 2016", "d/m/y", QDate(2016, 2, 27)}, // a named month proves nothing
        {"January 5", "m/d/y", QDate(2026, 1, 5)},
        {"January 5", "m/d/y", std::nullopt, {}, -1},
        {"January 5", "m/d/y", QDate(2019, 1, 5), {}, 2019},
        {"15 mars 2021", "m/d/y", QDate(2021, 3, 15)},
        {"3 de enero 2021", "d/m/y", QDate(2021, 1, 3)},
        {"3 de enero de 2021", "d/m/y", std::nullopt}, // only the first 'de' goes
        {"14. März 2021", "d/m/y", QDate(2021, 3, 14)},
        {"5 fevereiro 2021", "d/m/y", QDate(2021, 2, 5)},
        {"1 Desember 2021", "d/m/y", QDate(2021, 12, 1)},
        {"Aug 21st, 2019", "m/d/y", QDate(2019, 8, 21)},
        {"Thu 05 Jan 2023 10:20:30 EST", "m/d/y", QDate(2023, 1, 5)},
        {"Dec.5", "m/d/y", QDate(2026, 12, 5)},
        {"12.5", "m/d/y", QDate(2026, 12, 5)},
        {"1.50", "m/d/y", std::nullopt},
    };
    for (const Case& c : cases)
        check(dates, c);
}

TEST_F(DateHelper, TimesOfDayAreCut) {
    // A trailing clock time, AM/PM or offset is dropped before the date is read. A time alone and
    // this weekday-first GMT form give no date.
    const Case cases[] = {
        {"2020-01-13T10:20:30", "m/d/y", QDate(2020, 1, 13), "y/m/d"},
        {"01/05/2020 9:15 AM", "m/d/y", QDate(2020, 1, 5)},
        {"01/05/2020 10:20:30", "m/d/y", QDate(2020, 1, 5)},
        {"01/05/2020 (UTC+01:00)", "m/d/y", QDate(2020, 1, 5)},
        {"9:15", "m/d/y", std::nullopt},
        {"Mon, 13 Jan 2020 10:20:30 GMT", "m/d/y", std::nullopt},
    };
    for (const Case& c : cases)
        check(dates, c);
}

TEST_F(DateHelper, TextsThatAreNoDate) {
    // Text before a date ('BALANCE', 'Opening balance') makes it no date, and so do impossible
    // fields and a leading sign. A 29 February is accepted only in a leap year.
    const Case cases[] = {
        {"$5.00", "m/d/y", std::nullopt},
        {"BALANCE 01/05/2020", "m/d/y", std::nullopt},
        {"Opening balance 01/05/2020", "m/d/y", std::nullopt},
        {"Date", "m/d/y", std::nullopt},
        {"0", "m/d/y", std::nullopt},
        {"12345", "m/d/y", std::nullopt},
        {"31122020", "m/d/y", std::nullopt}, // '3112' reads as a year
        {"", "m/d/y", std::nullopt},
        {"00/00/0000", "m/d/y", std::nullopt},
        {"+1/2/2020", "m/d/y", std::nullopt},
        {"1/2/3/4", "m/d/y", std::nullopt},
        {"32/13/2020", "m/d/y", std::nullopt},
        {"29/02/2023", "m/d/y", kZero, "d/m/y"}, // true, with the value 0
        {"29/02/2024", "m/d/y", QDate(2024, 2, 29), "d/m/y"},
    };
    for (const Case& c : cases)
        check(dates, c);
}

TEST_F(DateHelper, DotFlagDecidesForDottedNumbers) {
    TDate value = 0;
    EXPECT_TRUE(dates.ConvertDate(u"12.5", value, 0));
    dates.ConsiderDotAsSeparator(false);
    // With dots off, dotted numbers are refused and the value is reset to 0, while slashes still
    // work. The separator list loses only its '.'.
    EXPECT_FALSE(dates.ConvertDate(u"12.5", value, 0));
    EXPECT_FALSE(dates.ConvertDate(u"13.05.2020", value, 0));
    EXPECT_EQ(value, 0.0);
    EXPECT_TRUE(dates.ConvertDate(u"13/05/2020", value, 0));
    EXPECT_EQ(dates.GetDateSeparators(), (QStringList{"/", "-", "'"}));
    dates.ConsiderDotAsSeparator(true);
    EXPECT_EQ(dates.GetDateSeparators(), (QStringList{"/", "-", ".", "'"}));
}

TEST_F(DateHelper, ExplicitFormatIsTriedFirst) {
    TDate value = 0;
    // Both readings are valid: the given format decides.
    ASSERT_TRUE(dates.ConvertDate(u"01/05/2020", value, u"D/M/Y", 0));
    EXPECT_EQ(TDateToQDate(value), QDate(2020, 5, 1));
    // A format that is not one of the three defaults starts at "m/d/y".
    ASSERT_TRUE(dates.ConvertDate(u"01/05/2020", value, u"dd.mm.yyyy", 0));
    EXPECT_EQ(TDateToQDate(value), QDate(2020, 1, 5));
    dates.SetPreferredDateFormat(u"D/M/Y");
    ASSERT_TRUE(dates.ConvertDate(u"01/05/2020", value));
    EXPECT_EQ(TDateToQDate(value), QDate(2020, 5, 1));
    EXPECT_TRUE(dates.IsDate(u"5 Jan"));
    EXPECT_FALSE(dates.IsDate(u"Amount"));
}

TEST_F(DateHelper, RescanAfterTheDataProvedAnotherReading) {
    dates.SetPreferredDateFormat(u"M/D/Y");
    // Nothing has been read yet, so no rescan is needed.
    EXPECT_FALSE(dates.RescanNeeded());
    TDate value = 0;
    ASSERT_TRUE(dates.ConvertDate(u"01/05/2020", value, 0));
    EXPECT_EQ(TDateToQDate(value), QDate(2020, 1, 5));
    // The 25 proves day-first after '01/05' was already read as January 5, so the rows read so far
    // must be read again.
    ASSERT_TRUE(dates.ConvertDate(u"25/05/2020", value, 0));
    EXPECT_EQ(dates.ConfirmedDateFormat(), "d/m/y");
    EXPECT_TRUE(dates.RescanNeeded());
    // Adopting the confirmed order clears the rescan flag, and '01/05/2020' now reads as May 1.
    dates.SetConfirmedAsPreferredDateFormat();
    EXPECT_FALSE(dates.RescanNeeded());
    ASSERT_TRUE(dates.ConvertDate(u"01/05/2020", value, 0));
    EXPECT_EQ(TDateToQDate(value), QDate(2020, 5, 1));
}

// Readings are kept and found again by the text; every rule that went into one
// must count, so a changed rule gives a fresh reading of the same text.
TEST_F(DateHelper, KeptReadingsFollowTheRules) {
    TDate value = 0;
    // Returns an invalid QDate when the conversion fails, so each line below compares one value.
    const auto day = [this, &value](QStringView text, int yearToUse = 0) {
        return dates.ConvertDate(text, value, yearToUse) ? TDateToQDate(value) : QDate();
    };
    EXPECT_EQ(day(u"12.5"), QDate(2026, 12, 5));
    dates.SetDefaultYear(2019);
    // Changing the default year, passing yearToUse, turning off dots and switching the order each
    // change the reading of '12.5'.
    EXPECT_EQ(day(u"12.5"), QDate(2019, 12, 5));
    EXPECT_EQ(day(u"12.5", 2011), QDate(2011, 12, 5));
    dates.ConsiderDotAsSeparator(false);
    EXPECT_EQ(day(u"12.5"), QDate());
    dates.ConsiderDotAsSeparator(true);
    dates.SetPreferredDateFormat(u"D/M/Y");
    EXPECT_EQ(day(u"12.5"), QDate(2019, 5, 12));
    EXPECT_EQ(day(u"1/2/60"), QDate()); // '60' is too far ahead of 2026
    // With the clock at 2040, '60' falls back to 1960 instead of being refused as too far ahead.
    dates.SetCurrentYear(2040);
    EXPECT_EQ(day(u"1/2/60"), QDate(1960, 2, 1));

    // The locale's month names, with every other rule the same.
    const auto october = [this, &value] {
        return dates.ConvertDate(u"3 Okt 2020", value, u"d/m/y", 0);
    };
    // A fresh fallback helper does not know the German 'Okt'. A German one does, and going back to
    // the fallback refuses it again, so the answer follows the locale of the current helper.
    reset(TDateLocale::Fallback());
    EXPECT_FALSE(october());
    reset(TDateLocale::FromQLocale(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_TRUE(october());
    reset(TDateLocale::Fallback());
    EXPECT_FALSE(october());
}

TEST_F(DateHelper, RecentTwoDigitYearsFollowTheClock) {
    dates.SetCurrentYear(2031);
    // With the clock at 2031, '27' counts as a recent year and proves day-first. '22' gives 2022
    // without confirming a new order, and '60' gives 1960.
    check(dates, {"13/1/22", "m/d/y", QDate(2022, 1, 13)});
    check(dates, {"13/1/27", "m/d/y", QDate(2027, 1, 13), "d/m/y"});
    check(dates, {"12/31/60", "m/d/y", QDate(1960, 12, 31)});
}

TEST_F(DateHelper, FormatNamesAndIndexes) {
    // The three defaults, in index order: month-first, day-first, year-first.
    EXPECT_EQ(dates.GetDefaultDateFormats(), (QStringList{"m/d/y", "d/m/y", "y/m/d"}));
    struct IndexCase {
        QString text;
        int index;
    };
    // Case and the spelling of the separators do not matter, surrounding spaces are ignored, and
    // an unknown text gives -1.
    const IndexCase indexes[] = {
        {"D/M/Y", 1},      {"dd.mm.yyyy", 1}, {"d", 1},       {"M/D/Y", 0},
        {"yyyy-MM-dd", 2}, {"x/y/z", -1},     {" d/m/y ", 1},
    };
    for (const IndexCase& c : indexes) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(dates.GetDateFormatIndex(c.text), c.index);
    }
    dates.SetPreferredDateFormat(u"Y/M/D");
    // An empty text gives the index of the current preferred order.
    EXPECT_EQ(dates.GetDateFormatIndex(u""), 2);
    EXPECT_EQ(dates.GetCurrentDateFormat(), "y/m/d");
    dates.SetPreferredDateFormat(u"nonsense");
    // An unrecognised preference falls back to m/d/y, and the confirmed order follows it.
    EXPECT_EQ(dates.PreferredDateFormat(), "m/d/y");
    EXPECT_EQ(dates.ConfirmedDateFormat(), "m/d/y");

    // A negative index gives the first format and an index past the end gives an empty text. A
    // supplied list replaces the defaults.
    EXPECT_EQ(dates.GetDateFormatByIndex(-3), "m/d/y");
    EXPECT_EQ(dates.GetDateFormatByIndex(2), "y/m/d");
    EXPECT_EQ(dates.GetDateFormatByIndex(3), "");
    EXPECT_EQ(dates.GetDateFormatByIndex(1, {"a", "b"}), "b");

    // Each separator is wrapped in double quotes, and quotes around the whole format are dropped.
    EXPECT_EQ(dates.NormalizeDateFormat(u"dd/mm/yyyy"), R"(dd"/"mm"/"yyyy)");
    EXPECT_EQ(dates.NormalizeDateFormat(u"\"D.M.Y\""), R"(D"."M"."Y)");
    EXPECT_EQ(dates.NormalizeDateFormat(u""), "");
}

TEST_F(DateHelper, MonthLookup) {
    struct MonthCase {
        QString text;
        int month;
    };
    // Abbreviations are accepted when they fit one month, such as 'AUGU' or ' Sept '. 'JU' fits
    // both June and July and gives 0, and text longer than the name ('JANUARYX') gives 0 too.
    const MonthCase cases[] = {
        {"AUGU", 8},   {"JANUARY", 1}, {"JUNI", 6},      {"JU", 0},   {"jan", 1},
        {" Sept ", 9}, {"mars", 3},    {"décembre", 12}, {"dic", 12}, {"fŽvr", 2},
        {"Foo", 0},    {"", 0},        {"JANUARYX", 0},
    };
    for (const MonthCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(dates.LocateMonth(c.text), c.month);
        EXPECT_EQ(dates.HasMonth(c.text), c.month > 0);
    }
    // The foreign name is replaced by its English name. Only the first match changes, and the rest
    // of the text is kept.
    EXPECT_EQ(dates.MonthToEnglish(u"15 mars 2021"), "15 March 2021");
    EXPECT_EQ(dates.MonthToEnglish(u"januar, JANUAR"), "January, JANUAR");
    EXPECT_EQ(dates.MonthToEnglish(u"January"), "January");
    EXPECT_EQ(dates.MonthToEnglish(u"1 aožt"), "1 Aug");
}

TEST_F(DateHelper, LocaleDecidesTheStartAndTheNames) {
    // The German locale starts day-first and puts '.' first among the separators.
    reset(TDateLocale::FromQLocale(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_EQ(dates.PreferredDateFormat(), "d/m/y");
    EXPECT_EQ(dates.GetDateSeparators().first(), ".");
    EXPECT_EQ(dates.LocateMonth(u"Okt."), 10); // German short name only
    dates.ConsiderDotAsSeparator(false);
    // Turning dots off still keeps the locale's own '.' at the front of the list.
    EXPECT_EQ(dates.GetDateSeparators(), (QStringList{".", "/", "-", "'"}));

    reset(TDateLocale::FromQLocale(QLocale(QLocale::Japanese, QLocale::Japan)));
    EXPECT_EQ(dates.PreferredDateFormat(), "m/d/y"); // year-first starts month-first

    // The C locale gives the same start and separators as the fallback.
    reset(TDateLocale::FromQLocale(QLocale::c()));
    EXPECT_EQ(dates.PreferredDateFormat(), "m/d/y");
    EXPECT_EQ(dates.GetDateSeparators(), (QStringList{"/", "-", ".", "'"}));
}

TEST_F(DateHelper, SurvivesHostileText) {
    // Lone surrogates, NUL and control characters, bare colons, non-ASCII digits and inputs of
    // about two million characters. The loop only requires that each call returns.
    const QString cases[] = {
        QString(QChar(0xD800)) + "1/2/2020",
        QString(QChar(0xDC00)),
        QString(5, QChar(0)) + "1/2",
        "\x01\x02\x1f:",
        ":",
        "1:",
        "::::::::",
        "12:34:5",
        "  ",
        "/",
        "//",
        "1/2/",
        "ß 1 Straße 2020",
        "\U0001D7D9/\U0001D7DA/2020",
        QString(2 << 20, QChar('1')) + "/1/2020",
        "1/2/2020" + QString(2 << 20, QChar('\t')),
        QString(1 << 20, QChar('a')) + " 1 2020",
        QString(1 << 20, QChar(' ')) + "1 JAN",
    };
    for (const QString& text : cases) {
        TDate value = 1;
        dates.ConvertDate(text, value, 0);
        dates.ConvertDate(text, value, -1);
        dates.LocateMonth(text);
        dates.MonthToEnglish(text);
    }
    TDate value = 0;
    // A thousand trailing tabs still leave a date that converts.
    EXPECT_TRUE(dates.ConvertDate("1/2/2020" + QString(1000, QChar('\t')), value, 0));
}
