/*
 * Checks that TDate counts days as a double from 30 December 1899, with the time of day as its
 * fraction (13:00 adds 13/24), in both directions; an invalid date gives 0, and an out-of-range
 * value gives an invalid date.
 */
#include "model/tdate.h"

#include <gtest/gtest.h>

using namespace ledgrin;

TEST(TDate, RoundTripsDaysAndTime) {
    struct Case {
        QDate date;
        QTime time;
        TDate value;
    };
    const Case cases[] = {
        {QDate(1899, 12, 30), QTime(0, 0), 0.0},
        {QDate(1900, 1, 1), QTime(0, 0), 2.0},
        {QDate(2024, 3, 5), QTime(13, 0), 45356.0 + 13.0 / 24.0},
        {QDate(1899, 12, 29), QTime(0, 0), -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_DOUBLE_EQ(ToTDate(c.date, c.time), c.value);
        EXPECT_EQ(TDateToQDateTime(c.value), QDateTime(c.date, c.time));
    }
    EXPECT_EQ(ToTDate(QDate()), 0.0);
    EXPECT_FALSE(TDateToQDate(1e300).isValid());
}
