#pragma once

#include "model/tdate.h"
#include "reading/dates/date_reading.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace ledgrin {

struct TDateLocale;

// Date cells to TDate. Decides between month-first and day-first readings and
// remembers which reading the data proved.
//
// Process-wide state (main thread only, unlocked):
// - the preferred format: the reading tried first, one of "m/d/y", "d/m/y", "y/m/d";
// - the confirmed format: the last reading a date proved (a day of 13 or more with a
//   four-digit or recent year); RescanNeeded reports that it differs;
// - the default year, given to dates written without one;
// - the current year (the clock's), upper end of the accepted two-digit years;
// - whether '.' may separate date parts.
// At start the preferred format follows the locale's short date format (month-first
// for a year-first locale); the years come from the clock.
class TDateHelper {
public:
    TDateHelper() = delete;

    // Reads `s` as a date at 13:00. An empty `aDateFormat` means the preferred format;
    // the default format equal to it is tried first, then the others in turn.
    // `yearToUse` 0 means the default year; below 1 refuses dates without a year.
    // False leaves `aDate` 0; a February 29 of a year without one gives true and 0.
    // A date that proves its reading becomes the confirmed format. Never throws.
    static bool ConvertDate(QStringView s, TDate& aDate, QStringView aDateFormat, int yearToUse);
    // The same with the current date format.
    static bool ConvertDate(QStringView s, TDate& aDate, int yearToUse = 0);
    // Reads `s` in one order only: format index 0 month-first, 1 day-first or 2
    // year-first, no other format tried ('13/01/99' is no date month-first,
    // '2020-01-05' neither month-first nor day-first). The default year; touches
    // no state.
    static DateReading ReadDateInOrder(QStringView s, int formatIndex);
    // ConvertDate with the current format and the default year; `ignoreAlphas` has no
    // effect. May move the confirmed format like any conversion.
    static bool IsDate(QStringView s, bool ignoreAlphas = false);

    // The month 1 to 12 that `s` names ('AUGU' 8, 'JUNI' 6), or 0.
    static int LocateMonth(QStringView s);
    static bool HasMonth(QStringView s);
    // `s` with Afrikaans, Portuguese, Spanish, French and German month names in English.
    static QString MonthToEnglish(QStringView s);

    // "m/d/y", "d/m/y", "y/m/d": format indexes 0, 1 and 2.
    static const QStringList& GetDefaultDateFormats();
    // The locale's date separator, "/", "-", "." (while dots count) and "'".
    static const QStringList& GetDateSeparators();
    // The index of the default format with the same first letter ('dd.mm.yyyy' 1),
    // or -1. An empty text means the preferred format.
    static int GetDateFormatIndex(QStringView aShortDateFormat);
    // Entry `i` of `list` (the default formats when empty); a negative `i` counts as 0,
    // one past the end gives an empty text.
    static QString GetDateFormatByIndex(int i, const QStringList& list = QStringList());
    // The default format of the preferred format's index.
    static QString GetCurrentDateFormat();

    // Reduces `s` to a default format ("m/d/y" when unknown) and makes it the
    // preferred and the confirmed format.
    static void SetPreferredDateFormat(QStringView s);
    static void SetConfirmedDateFormat(QStringView s);
    static void SetConfirmedAsPreferredDateFormat();
    static bool RescanNeeded();
    static QString PreferredDateFormat();
    static QString ConfirmedDateFormat();
    // Whether the confirmed format is exactly `s` (no copy of it is made).
    static bool IsConfirmedDateFormat(QStringView s);

    static void ConsiderDotAsSeparator(bool value);
    static bool IsDotConsideredAsSeparator();

    static int CurrentYear();
    static void SetCurrentYear(int year);
    // Sets the current year from the system clock.
    static void InitCurrentYear();
    static int DefaultYear();
    static void SetDefaultYear(int year);

    // A date format as a display pattern with literal separators:
    // 'dd/mm/yyyy' gives dd"/"mm"/"yyyy.
    static QString NormalizeDateFormat(QStringView s);

    // Back to the start-up state for the system locale, or for `locale`.
    static void ResetState();
    static void ResetState(const TDateLocale& locale);
};

} // namespace ledgrin
