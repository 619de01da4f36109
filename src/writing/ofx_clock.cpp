#include "writing/ofx_clock.h"

#include <ctime>

namespace ledgrin {

TClockReading ReadSystemClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tzset(); // pick up a TZ that changed since the last reading
    std::tm local{};
    TClockReading reading;
    if (localtime_r(&now.tv_sec, &local) == nullptr) {
        reading.OffsetKnown = false;
        return reading;
    }
    reading.Date = QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A leap second (tm_sec 60) is shown as the last second of the minute.
    reading.Time = QTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                         static_cast<int>(now.tv_nsec / 1000000));
    reading.UtcOffsetSeconds = static_cast<int>(local.tm_gmtoff);
    return reading;
}

} // namespace ledgrin
