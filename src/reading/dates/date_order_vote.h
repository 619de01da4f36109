#pragma once

#include <QString>
#include <QStringList>

namespace ledgrin {

class TDateHelper;

// Day/month order of a file whose dates never say it ('01/02/21', '31/12/17'
// with a two-digit year), decided by the file's own dates: every date is read
// month-first and day-first, and a reading that cannot read a date the other
// reads loses ('31/12/17' is no date month-first); else the reading whose dates
// span a clearly shorter period wins (a month of statement rows, not a year).
struct TDateOrderVote {
    // A date text that proves its order by the recogniser's own rule (a day of 13
    // or more with a four-digit or recent year, '15/01/2024'): then no vote is
    // held and Order stays -1.
    QString Proof;
    int Order = -1; // the winner: 0 month-first, 1 day-first; -1 no winner
    QString Why;    // for a winner: "'31/12/17' reads only day-first"
    // Where neither order reads any date but a year-first reading does
    // ('2019-11-02'): the first such text. No vote is held then.
    QString YearFirst;
};

// Reads `dateTexts` (empty texts and repeats cost nothing) in both orders with the
// separators and years of `dates`; changes no state, never throws.
TDateOrderVote VoteDayMonthOrder(const TDateHelper& dates, const QStringList& dateTexts);

// "month-first", "day-first", "year-first" for format indexes 0, 1, 2.
QString DateOrderName(int formatIndex);

} // namespace ledgrin
