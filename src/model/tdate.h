#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace ledgrin {

// A date-time as statements carry it: whole days since 1899-12-30 plus the time
// of day as the fraction. 0 means "no date".
using TDate = double;

// Day 0 of TDate.
QDate TDateEpoch();

// The calendar day of a TDate (the fraction is ignored; negative values count back).
QDate TDateToQDate(TDate d);
// The date and time of a TDate, to the millisecond, as local time without a zone.
QDateTime TDateToQDateTime(TDate d);
// A calendar day and an optional time of day as a TDate.
TDate ToTDate(const QDate& date, const QTime& time = QTime(0, 0));

} // namespace ledgrin
