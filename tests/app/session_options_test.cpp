#include "app/session_options.h"

#include "support/option_print.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ledgrin;

// The position of an entry is its id: the window's boxes, the command line and
// the settings all go from one to the other through these tables.
TEST(SessionOptions, ChoiceEntriesAndIdsGoBothWays) {
    EXPECT_EQ(InputDateFormatEntries(), QStringList({"M/D/Y", "D/M/Y", "Y/M/D"}));
    for (int i = 0; i < InputDateFormatEntries().size(); ++i) {
        const auto format = static_cast<TInputDateFormat>(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(InputDateFormatEntry(format), InputDateFormatEntries().at(i));
        EXPECT_EQ(InputDateFormatChoice(InputDateFormatEntry(format)), format);
    }
    EXPECT_EQ(ShowDatesEntries(),
              QStringList({"MM/DD/YYYY", "DD/MM/YYYY", "YYYY-MM-DD", "DD.MM.YYYY"}));
    for (int i = 0; i < ShowDatesEntries().size(); ++i) {
        const auto display = static_cast<TShowDates>(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(ShowDatesEntry(display), ShowDatesEntries().at(i));
        EXPECT_EQ(ShowDatesChoice(ShowDatesEntry(display)), display);
    }
    EXPECT_EQ(InputDateFormatEntry(TInputDateFormat::DayMonthYear), "D/M/Y");
    EXPECT_EQ(ShowDatesEntry(TShowDates::DottedDayMonthYear), "DD.MM.YYYY");
}

TEST(SessionOptions, TextsThatNameNoEntryChooseTheFirst) {
    for (const char* text : {"d/m/y", "D.M.Y", "", "DD/MM/YYYY"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(InputDateFormatChoice(QString::fromUtf8(text)), TInputDateFormat::MonthDayYear);
    }
    for (const char* text : {"dd.mm.yyyy", "DD-MM-YY", "", "M/D/Y"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ShowDatesChoice(QString::fromUtf8(text)), TShowDates::MonthDayYear);
    }
    // An id outside the list shows as the first entry.
    EXPECT_EQ(InputDateFormatEntry(static_cast<TInputDateFormat>(7)), "M/D/Y");
    EXPECT_EQ(ShowDatesEntry(static_cast<TShowDates>(-1)), "MM/DD/YYYY");
}

TEST(SessionOptions, StoredInputEncodingsAreMatchedExactly) {
    for (int i = 0; i < InputEncodingEntries().size(); ++i) {
        SCOPED_TRACE(InputEncodingEntries().at(i).toStdString());
        EXPECT_EQ(static_cast<int>(InputEncodingChoice(InputEncodingEntries().at(i))), i);
    }
    // The looser recognition by a part of the text is the command line's.
    for (const char* text : {"utf8", "Western", "UTF-8", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(InputEncodingChoice(QString::fromUtf8(text)), TInputEncoding::Auto);
    }
}
