/*
 * Converts between TDate day counts and Qt dates. The floor of the value is the day, and the
 * remaining fraction is milliseconds of that day.
 */
#include "model/tdate.h"

#include <cmath>

namespace ledgrin {

namespace {
constexpr double kMsPerDay = 86400000.0;
}

QDate TDateEpoch() {
    return QDate(1899, 12, 30);
}

QDate TDateToQDate(TDate d) {
    if (!std::isfinite(d) || std::fabs(d) > 3.0e6) // beyond year 9999 either way
        return QDate();
    // floor puts -0.25 on 1899-12-29, the day before the epoch, not on the epoch itself.
    return TDateEpoch().addDays(static_cast<qint64>(std::floor(d)));
}

QDateTime TDateToQDateTime(TDate d) {
    const QDate day = TDateToQDate(d);
    if (!day.isValid())
        return QDateTime();
    qint64 ms = std::llround((d - std::floor(d)) * kMsPerDay);
    // Rounding a fraction just below 1 can give a full 86400000 ms, which QTime cannot hold, so it
    // is clamped to the day's last millisecond.
    if (ms >= static_cast<qint64>(kMsPerDay))
        ms = static_cast<qint64>(kMsPerDay) - 1;
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

TDate ToTDate(const QDate& date, const QTime& time) {
    if (!date.isValid())
        return 0;
    const double days = static_cast<double>(TDateEpoch().daysTo(date));
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / kMsPerDay : 0.0;
    return days + fraction;
}

} // namespace ledgrin
