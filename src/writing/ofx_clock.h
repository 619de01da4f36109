#pragma once

#include <QDate>
#include <QTime>

#include <functional>

namespace ledgrin {

// One reading of the local clock: what the writer puts in DTSERVER, in the
// time-based references and in place of a missing date, and the zone offset of
// the date suffixes.
struct TClockReading {
    QDate Date;               // local calendar day
    QTime Time;               // local time of day, to the millisecond
    int UtcOffsetSeconds = 0; // local time minus UTC
    bool OffsetKnown = true;  // false: the platform could not tell the offset
};

// Where readings come from; tests install a fixed one.
using TClockSource = std::function<TClockReading()>;

// The system clock and the zone TZ (or the system) currently selects; reads
// TZ again on every call, so a changed TZ moves the offset.
TClockReading ReadSystemClock();

} // namespace ledgrin
