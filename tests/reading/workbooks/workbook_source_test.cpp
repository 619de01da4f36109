/*
 * Checks LoadWorkbookSourceLines, which loads a workbook's sheet into TSourceLines shaped like an
 * exported CSV, and RemoveEmptySheetLines on its own. The fixtures show padding to the widest row,
 * a cell's line break joined, and empty rows dropped. A file that is not a workbook must fail with
 * a message and leave the output empty.
 */
#include "reading/workbooks/workbook_source.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace ledgrin;

namespace {

QString Fixture(const char* name) {
    return test::sourceDir() + QStringLiteral("/tests/reading/fixtures/") + QLatin1String(name);
}

} // namespace

TEST(WorkbookSource, PreparesTheSheetLikeAnExportedCsv) {
    struct Case {
        const char* workbook;
        QStringList lines;
    };
    const Case cases[] = {
        {"bank_export.xlsx",
         {"Date,Description,Amount,Balance,,,", "2024/01/15,Coffee shop,-12.34,1234.5,,,",
          "2024/01/16,\"ACME, Inc. \"\"refund\"\"\",250,1484.5,,,",
          "2024/01/31,\"Salary January\",3200.1,4684.6,,,", // the cell's line break joined
          "2024/02/01,Rent,-1000000,-995315.4,,,",
          "2024/02/02 13:05:30,Card payment,-5.5,,,TRUE,#N/A"}},
        {"merged_header.xlsx", // the empty third row is dropped
         {"Account statement,,,", "Account,12345678,,", "Date,Text,Text,Amount",
          "15.01.2024,Text,Coffee,-3", "16.01.2024,Text,Tea,-2.75"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workbook);
        TSourceLines lines;
        QString error;
        ASSERT_TRUE(LoadWorkbookSourceLines(Fixture(c.workbook), QLatin1Char(','), lines, error))
            << error.toStdString();
        EXPECT_EQ(lines.ToStringList().join('|').toStdString(), c.lines.join('|').toStdString());
    }

    // The list starts with a line so the test can see that the failed load clears it.
    TSourceLines lines{"stale"};
    QString error;
    EXPECT_FALSE(
        LoadWorkbookSourceLines(Fixture("make_workbooks.py"), QLatin1Char(','), lines, error));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(error, "The file is not an Excel workbook");
}

// Dropped: empty lines, lines of only spaces and tabs, and lines of at most 92 commas. Kept: 93
// commas, other separators, commas mixed with spaces, and any line holding text.
TEST(WorkbookSource, DropsOnlyTheLinesOfEmptyRows) {
    QStringList lines{"",     " \t ", ",",    ",,,,",  QString(92, ','), "a,,", QString(93, ','),
                      ";;;;", ", ,",  "\t\t", ",,,,,x"};
    RemoveEmptySheetLines(lines);
    const QStringList kept{"a,,", QString(93, ','), ";;;;", ", ,", ",,,,,x"};
    EXPECT_EQ(lines, kept);
}
