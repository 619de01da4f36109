// Date recognition on any text: it must not crash or hang, a failure leaves 0, and
// a date found is a real day at 13:00 (or 0 for February 29 of a common year).
#include "fuzz_support.h"
#include "reading/dates/date_helper.h"
#include "reading/words/match_helper.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace ledgrin;

using ledgrin::fuzz::cellText;
using ledgrin::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte chooses the options, the rest is the cell.
    const uint8_t options = data[0];
    const QString text = cellText(data + 1, size - 1, options & 1);
    const QString formats[] = {"m/d/y", "d/m/y", "y/m/d", ""};
    const QString format = formats[(options >> 1) & 3];
    const int years[] = {0, -1, 1999, 2026};
    const int yearToUse = years[(options >> 4) & 3];

    TDateHelper dates;
    dates.SetCurrentYear(2026);
    dates.SetDefaultYear(2026);
    dates.SetPreferredDateFormat(options & 0x40 ? QStringView(u"D/M/Y") : u"M/D/Y");
    dates.ConsiderDotAsSeparator(options & 8);

    TDate date = -1;
    const bool isDate = dates.ConvertDate(text, date, format, yearToUse);
    check(std::isfinite(date));
    if (!isDate) {
        check(date == 0);
    } else if (date > 0) {
        const double fraction = date - std::floor(date);
        check(std::fabs(fraction - 13.0 / 24.0) < 1e-9);
        const QDate day = TDateToQDate(date);
        check(day.isValid() && day.year() >= 100 && day.year() < 9999);
    }
    check(dates.GetDateFormatIndex(dates.ConfirmedDateFormat()) >= 0);

    // The same question gives the same answer, whatever it confirmed.
    TDate again = -1;
    check(dates.ConvertDate(text, again, format, yearToUse) == isDate && again == date);

    const int month = dates.LocateMonth(text);
    check(month >= 0 && month <= 12);
    TDateHelper::MonthToEnglish(text);
    dates.IsDate(text);
    const qsizetype half = text.size() / 2;
    TMatchHelper::Match(text.left(half), text.mid(half), options & 0x80, options & 0x40,
                        text.left(3));
    return 0;
}
