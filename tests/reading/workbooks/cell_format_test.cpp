/*
 * Checks three cell-format helpers against tables of exact expectations. The first classes a
 * custom format code or a built-in format id as a date, a time or a plain number. The second
 * writes a plain number as a CSV export shows it, and the third turns a serial day count into date
 * or time text in the 1900 or 1904 system.
 */
#include "reading/workbooks/cell_format.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ledgrin;

// The rows probe what must not count as a date part: m and d inside quotes or after a backslash,
// [Red] and [$€-1] brackets, the E of an exponent, and any section after the first ';'. An m
// beside ss, as in mm:ss, is taken as minutes, so that code is a time.
TEST(CellFormat, TellsDatesAndTimesFromFormatCodes) {
    struct Case {
        const char* code;
        CellNumberKind kind;
    };
    const Case cases[] = {
        {"dd/mm/yyyy", CellNumberKind::Date},
        {"DD.MM.YYYY", CellNumberKind::Date},
        {"mmm-yy", CellNumberKind::Date},
        {"mmmm", CellNumberKind::Date},
        {"yyyy-mm-dd hh:mm:ss", CellNumberKind::Date},
        {"[$-409]d-mmm-yyyy;@", CellNumberKind::Date},
        {"hh:mm", CellNumberKind::Time},
        {"h:mm AM/PM", CellNumberKind::Time},
        {"mm:ss", CellNumberKind::Time},
        {"[h]:mm:ss", CellNumberKind::Time},
        {"[mm]:ss", CellNumberKind::Time},
        {"General", CellNumberKind::Number},
        {"#,##0.00", CellNumberKind::Number},
        {"#,##0.00 \"days\"", CellNumberKind::Number},
        {"0.00\\m", CellNumberKind::Number},
        {"[Red]-#,##0.00;[Blue]#,##0.00", CellNumberKind::Number},
        {"#,##0.00 [$€-1]", CellNumberKind::Number},
        {"0.00E+00", CellNumberKind::Number},
        {"_-* #,##0.00_-;-* #,##0.00_-;_-* \"-\"??_-;_-@_-", CellNumberKind::Number},
        {"0;\"dd\"", CellNumberKind::Number}, // only the first section counts
        {"@", CellNumberKind::Number},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CustomFormatKind(QString::fromUtf8(c.code)), c.kind);
    }
    EXPECT_EQ(BuiltInFormatKind(14), CellNumberKind::Date);
    EXPECT_EQ(BuiltInFormatKind(22), CellNumberKind::Date);
    EXPECT_EQ(BuiltInFormatKind(20), CellNumberKind::Time);
    EXPECT_EQ(BuiltInFormatKind(47), CellNumberKind::Time);
    EXPECT_EQ(BuiltInFormatKind(0), CellNumberKind::Number);
    EXPECT_EQ(BuiltInFormatKind(4), CellNumberKind::Number);
    EXPECT_EQ(BuiltInFormatKind(49), CellNumberKind::Number);
}

TEST(CellFormat, WritesNumbersAsACsvExportShowsThem) {
    struct Case {
        double value;
        const char* text;
    };
    // Values keep at most 15 significant digits. So 0.1 + 0.2, stored as 0.30000000000000004,
    // prints as 0.3, while 1e20 keeps all 21 digits and only 1e300 turns to exponent form.
    const Case cases[] = {
        {1234.5, "1234.5"},
        {-12.34, "-12.34"},
        {250, "250"},
        {-1000000, "-1000000"},
        {0.1 + 0.2, "0.3"}, // float noise beyond 15 digits is not shown
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012.34, "123456789012.34"},
        {1e20, "100000000000000000000"},
        {0.000001, "0.000001"},
        {-0.0, "0"},
        {0, "0"},
        {1e300, "1e+300"},
        {1e-300, "1e-300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatCellNumber(c.value), QString::fromLatin1(c.text));
    }
}

TEST(CellFormat, WritesSerialsAsDatesAndTimes) {
    struct Case {
        double serial;
        bool date1904;
        CellNumberKind kind;
        const char* text;
    };
    // A fraction of 0.5451736111 of a day is 47103 seconds, which is 13:05:03. The 1904 serial
    // 43844 plus 1462 gives the 1900 serial 45306 for the same date. Serials past 2958465 or below
    // zero are written as the plain number.
    const Case cases[] = {
        {45306, false, CellNumberKind::Date, "2024/01/15"},
        {45306.5451736111, false, CellNumberKind::Date, "2024/01/15 13:05:03"},
        {45306.99999999, false, CellNumberKind::Date, "2024/01/16"}, // rounds to midnight
        {1, false, CellNumberKind::Date, "1900/01/01"},
        {59, false, CellNumberKind::Date, "1900/02/28"},
        {60, false, CellNumberKind::Date, "1900/02/29"},
        {61, false, CellNumberKind::Date, "1900/03/01"},
        {0.75, false, CellNumberKind::Date, "18:00:00"},
        {45306.25, false, CellNumberKind::Time, "06:00:00"},
        {0, true, CellNumberKind::Date, "1904/01/01"},
        {43844, true, CellNumberKind::Date, "2024/01/15"},
        {2958465, false, CellNumberKind::Date, "9999/12/31"},
        {2958466, false, CellNumberKind::Date, "2958466"},
        {-1, false, CellNumberKind::Date, "-1"},
        {std::numeric_limits<double>::quiet_NaN(), false, CellNumberKind::Date, "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatCellSerial(c.serial, c.date1904, c.kind), QString::fromLatin1(c.text));
    }
}
