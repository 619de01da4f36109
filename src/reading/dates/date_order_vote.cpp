/*
 * Decides between month-first and day-first for a column of date texts. Each distinct non-empty
 * text is read in both orders; a reading that proves its format ends the vote at once. Otherwise
 * each order gathers its count, its earliest and latest day, and the first text only it reads.
 * After the loop a difference in counts decides first, then a clearly shorter span.
 */
#include "reading/dates/date_order_vote.h"

#include "reading/dates/date_helper.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

namespace ledgrin {

namespace {

// One order's reading of every date: how many it reads, and their range in days.
struct TOrderReading {
    // Dates this order read with a value above zero, each distinct text counted once.
    int read = 0;
    double first = 0;
    double last = 0;
    QString onlyHere; // a date only this order reads

    // The first day sets both bounds, whatever zero-initialised values they held.
    void add(double day) {
        if (read == 0 || day < first)
            first = day;
        if (read == 0 || day > last)
            last = day;
        ++read;
    }
    double span() const { return read == 0 ? 0 : last - first; }
};

// "Clearly shorter": at most half as long and a week shorter ('02/05/09' and
// '04/03/09' span 57 days month-first, 59 day-first: no order is clear).
bool clearlyShorter(double shorter, double longer) {
    // Spans of 10 and 30 days: 20 < 30 and 20 ≥ 7, so 10 is clearly shorter; spans of 3 and 8 fail
    // because 8 − 3 < 7.
    return shorter * 2 < longer && longer - shorter >= 7;
}

} // namespace

QString DateOrderName(int formatIndex) {
    switch (formatIndex) {
    case 0:
        return QStringLiteral("month-first");
    case 1:
        return QStringLiteral("day-first");
    default:
        return QStringLiteral("year-first");
    }
}

TDateOrderVote VoteDayMonthOrder(const TDateHelper& dates, const QStringList& dateTexts) {
    TDateOrderVote vote;
    std::array<TOrderReading, 2> orders;
    bool differ = false;
    QSet<QString> seen;
    for (const QString& text : dateTexts) {
        // Skipping repeats makes the counts compare distinct dates, so a text listed many times
        // weighs once.
        if (text.isEmpty() || seen.contains(text))
            continue;
        seen.insert(text);
        std::array<DateReading, 2> readings;
        for (int order = 0; order < 2; ++order) {
            readings[order] = dates.ReadDateInOrder(text, order);
            // A proving text returns with Order still -1, before any later text is read.
            if (readings[order].isDate && readings[order].provesFormat) {
                vote.Proof = text;
                return vote;
            }
        }
        for (int order = 0; order < 2; ++order) {
            const DateReading& r = readings[order];
            if (!r.isDate || r.date <= 0)
                continue;
            // Flooring drops the fraction after the day, so spans count whole days.
            orders[order].add(std::floor(r.date));
            const DateReading& other = readings[1 - order];
            if ((!other.isDate || other.date <= 0) && orders[order].onlyHere.isEmpty())
                orders[order].onlyHere = text;
        }
        // When every text reads the same both ways, such as '05/05/21', differ stays false and no
        // order wins.
        if (readings[0].isDate != readings[1].isDate || readings[0].date != readings[1].date)
            differ = true;
    }
    if (orders[0].read == 0 && orders[1].read == 0) {
        // '2019-11-02': neither order alone reads it.
        for (const QString& text : dateTexts)
            if (!text.isEmpty() && dates.ReadDateInOrder(text, 2).isDate) {
                vote.YearFirst = text;
                break;
            }
        return vote;
    }
    if (!differ)
        return vote;
    if (!orders[0].onlyHere.isEmpty() && !orders[1].onlyHere.isEmpty())
        return vote; // '31/12/17' and '12/31/17' in one column: no order reads them all
    // After the check above only one order can have a text the other misses, so the larger count
    // has a set onlyHere to quote.
    if (orders[0].read != orders[1].read) {
        vote.Order = orders[0].read > orders[1].read ? 0 : 1;
        vote.Why = QStringLiteral("\"%1\" reads only %2")
                       .arg(orders[vote.Order].onlyHere, DateOrderName(vote.Order));
        return vote;
    }
    // Month-first is tried first, but two spans cannot each be clearly shorter than the other, so
    // the order does not change the winner.
    for (int order = 0; order < 2; ++order) {
        const double mine = orders[order].span();
        const double theirs = orders[1 - order].span();
        if (clearlyShorter(mine, theirs)) {
            vote.Order = order;
            vote.Why = QStringLiteral("read %1 the dates span %2 days, read %3 %4 days")
                           .arg(DateOrderName(order))
                           .arg(qint64(mine))
                           .arg(DateOrderName(1 - order))
                           .arg(qint64(theirs));
            return vote;
        }
    }
    // Equal counts and no clearly shorter span: Order stays -1.
    return vote;
}

} // namespace ledgrin
