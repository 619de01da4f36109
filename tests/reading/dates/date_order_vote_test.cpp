/*
 * Tests VoteDayMonthOrder, which picks day-first or month-first reading for a list of date texts.
 * Each test uses a shared TDateHelper set to the fallback locale and the year 2026, then checks
 * the returned Order, Proof, Why and YearFirst, and that the helper is left unchanged.
 */
#include "reading/dates/date_order_vote.h"

#include "reading/dates/date_helper.h"
#include "reading/dates/date_locale.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ledgrin;

namespace {

class DateOrderVote : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixing both years means two-digit years such as '24' are judged against 2026 on every
        // run.
        dates.SetCurrentYear(2026);
        dates.SetDefaultYear(2026);
    }
    TDateHelper dates{TDateLocale::Fallback()};
};

TEST_F(DateOrderVote, TheFilesOwnDatesChooseTheOrder) {
    struct Case {
        const char* name;
        QStringList dates;
        int order; // -1: no winner
        const char* proof;
        const char* yearFirst = ""; // the text that shows them written year-first
    };
    // Order 1 is day-first and 0 is month-first: '31/12/17' only reads day-first and gives 1.
    const Case cases[] = {
        // '31/12/17' and '13/01/18' are no dates month-first; the years prove nothing
        {"a date that only one order reads",
         {"31/12/17", "03/01/18", "13/01/18", "23/01/18"},
         1,
         ""},
        {"the same month-first", {"12/31/17", "01/03/18", "01/13/18"}, 0, ""},
        // every day 12 or less: a month of rows one way, most of a year the other
        {"the shorter span", {"01/12/09", "03/12/09", "05/12/09", "11/12/09"}, 1, ""},
        {"the shorter span month-first", {"12/01/09", "12/03/09", "12/05/09", "12/11/09"}, 0, ""},
        // proofs leave the order to the recogniser's own rule
        {"a four-digit year proves", {"01/02/2024", "15/02/2024"}, -1, "15/02/2024"},
        {"a recent two-digit year proves", {"01/02/24", "15/02/24"}, -1, "15/02/24"},
        // neither order reads them: the literal rules read them year-first
        {"year-first dates", {"2020-01-05", "2020-02-05"}, -1, "", "2020-01-05"},
        {"year-first after an empty cell", {"", "2019-11-02"}, -1, "", "2019-11-02"},
        {"one date gives no span", {"03/01/2018"}, -1, ""},
        {"spans alike", {"01/05/09", "05/01/09"}, -1, ""},
        {"spans nearly alike", {"02/05/09", "04/03/09"}, -1, ""},
        {"a day against a month", {"01/02/09", "02/02/09"}, 1, ""},
        {"both orders read dates the other cannot", {"31/12/09", "12/31/09"}, -1, ""},
        {"no dates", {"Pending", "", "abc"}, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TDateOrderVote vote = VoteDayMonthOrder(dates, c.dates);
        EXPECT_EQ(vote.Order, c.order) << vote.Why.toStdString();
        EXPECT_EQ(vote.Proof, QString::fromUtf8(c.proof));
        // Why is filled exactly when an order wins; proofs and year-first finds leave it empty.
        EXPECT_EQ(vote.Why.isEmpty(), c.order < 0);
        EXPECT_EQ(vote.YearFirst, QString::fromUtf8(c.yearFirst));
    }
}

TEST_F(DateOrderVote, SaysWhy) {
    EXPECT_EQ(VoteDayMonthOrder(dates, {"31/12/17", "03/01/18"}).Why,
              "\"31/12/17\" reads only day-first");
    // Day-first gives 1 and 11 December, 10 days apart; month-first gives 12 January and 12
    // November, 304 days apart, so day-first wins.
    EXPECT_EQ(VoteDayMonthOrder(dates, {"01/12/09", "11/12/09"}).Why,
              "read day-first the dates span 10 days, read month-first 304 days");
}

TEST_F(DateOrderVote, ChangesNoState) {
    // The setter stores the format lower-cased, as the check below shows. The vote must not
    // overwrite it, even though '31/12/17' reads only day-first.
    dates.SetPreferredDateFormat(u"M/D/Y");
    VoteDayMonthOrder(dates, {"31/12/17", "03/01/18", "15/02/2024"});
    EXPECT_EQ(dates.PreferredDateFormat(), "m/d/y");
    // Reading texts for the vote must not flag the helper for a rescan either.
    EXPECT_FALSE(dates.RescanNeeded());
}

} // namespace
