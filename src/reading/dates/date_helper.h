#pragma once

#include "model/tdate.h"
#include "reading/dates/date_locale.h"
#include "reading/dates/date_months.h"
#include "reading/dates/date_reading.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace ledgrin {

// Date cells to TDate. Decides between month-first and day-first readings and
// remembers which reading the data proved.
//
// One recogniser belongs to one load (reading/reading_context.h); nothing of it is
// shared between loads or threads. Its state:
// - the preferred format: the reading tried first, one of "m/d/y", "d/m/y", "y/m/d";
// - the confirmed format: the last reading a date proved (a day of 13 or more with a
//   four-digit or recent year); RescanNeeded reports that it differs;
// - the default year, given to dates written without one;
// - the current year (the clock's), upper end of the accepted two-digit years;
// - whether '.' may separate date parts.
// At start the preferred format follows the locale's short date format (month-first
// for a year-first locale); both years are the clock's.
class TDateHelper {
public:
    // The start state for the system locale, or for `locale`.
    TDateHelper();
    explicit TDateHelper(const TDateLocale& locale);
    // A copy has the same state and a cache of its own.
    TDateHelper(const TDateHelper& other);
    TDateHelper& operator=(const TDateHelper& other);
    TDateHelper(TDateHelper&&) noexcept;
    TDateHelper& operator=(TDateHelper&&) noexcept;
    ~TDateHelper();

    // Reads `s` as a date at 13:00. An empty `aDateFormat` means the preferred format;
    // the default format equal to it is tried first, then the others in turn.
    // `yearToUse` 0 means the default year; below 1 refuses dates without a year.
    // False leaves `aDate` 0; a February 29 of a year without one gives true and 0.
    // A date that proves its reading becomes the confirmed format. Never throws.
    bool ConvertDate(QStringView s, TDate& aDate, QStringView aDateFormat, int yearToUse);
    // The same with the current date format.
    bool ConvertDate(QStringView s, TDate& aDate, int yearToUse = 0);
    // Reads `s` in one order only: format index 0 month-first, 1 day-first or 2
    // year-first, no other format tried ('13/01/99' is no date month-first,
    // '2020-01-05' neither month-first nor day-first). The default year; changes
    // no state.
    DateReading ReadDateInOrder(QStringView s, int formatIndex) const;
    // ConvertDate with the current format and the default year; `ignoreAlphas` has no
    // effect. May move the confirmed format like any conversion.
    bool IsDate(QStringView s, bool ignoreAlphas = false);
    // The answer IsDate gives, without moving the confirmed format: a question
    // about a text (is this word of a description a date?), not a date of the
    // statement.
    bool ReadsAsDate(QStringView s) const;

    // The month 1 to 12 that `s` names ('AUGU' 8, 'JUNI' 6), or 0.
    int LocateMonth(QStringView s) const;
    bool HasMonth(QStringView s) const;
    // `s` with Afrikaans, Portuguese, Spanish, French and German month names in English.
    static QString MonthToEnglish(QStringView s);

    // "m/d/y", "d/m/y", "y/m/d": format indexes 0, 1 and 2.
    static const QStringList& GetDefaultDateFormats();
    // The locale's date separator, "/", "-", "." (while dots count) and "'".
    const QStringList& GetDateSeparators() const;
    // The index of the default format with the same first letter ('dd.mm.yyyy' 1),
    // or -1. An empty text means the preferred format.
    int GetDateFormatIndex(QStringView aShortDateFormat) const;
    // Entry `i` of `list` (the default formats when empty); a negative `i` counts as 0,
    // one past the end gives an empty text.
    static QString GetDateFormatByIndex(int i, const QStringList& list = QStringList());
    // The default format of the preferred format's index.
    QString GetCurrentDateFormat() const;

    // Reduces `s` to a default format ("m/d/y" when unknown) and makes it the
    // preferred and the confirmed format.
    void SetPreferredDateFormat(QStringView s);
    void SetConfirmedDateFormat(QStringView s);
    void SetConfirmedAsPreferredDateFormat();
    bool RescanNeeded() const;
    const QString& PreferredDateFormat() const { return FPreferredFormat; }
    const QString& ConfirmedDateFormat() const { return FConfirmedFormat; }
    // Whether the confirmed format is exactly `s` (no copy of it is made).
    bool IsConfirmedDateFormat(QStringView s) const;
    // A number that changes whenever the confirmed format is set, and that no other
    // state of any recogniser has had: a caller that saw the same number before knows
    // the confirmed format is the one it saw then.
    quint64 ConfirmedFormatStamp() const { return FConfirmedStamp; }

    void ConsiderDotAsSeparator(bool value);
    bool IsDotConsideredAsSeparator() const { return FDotAsSeparator; }

    int CurrentYear() const { return FCurrentYear; }
    void SetCurrentYear(int year) { FCurrentYear = year; }
    // Sets the current year from the system clock.
    void InitCurrentYear();
    int DefaultYear() const { return FDefaultYear; }
    void SetDefaultYear(int year) { FDefaultYear = year; }

    // A date format as a display pattern with literal separators:
    // 'dd/mm/yyyy' gives dd"/"mm"/"yyyy.
    static QString NormalizeDateFormat(QStringView s);

private:
    class TRecentReadings;

    void SetPreferred(const QString& format);
    void SetConfirmed(QStringView format);
    DateReadingRules RulesFor(QStringView firstFormat, int yearToUse) const;
    // The reading of `s` from the recent readings, else read and kept. A
    // `yearToUse` of 0 means the default year.
    // The reference holds until the next Read.
    const DateReading& Read(QStringView s, QStringView firstFormat, int yearToUse) const;
    QStringView CurrentFormat() const;

    TDateLocale FLocale;
    LocaleMonthNames FMonths;
    QString FPreferredFormat;
    // GetDateFormatIndex(FPreferredFormat), kept with it (see SetPreferred).
    int FPreferredIndex = -1;
    QString FConfirmedFormat;
    // The default format FConfirmedFormat is exactly, or -1 (see SetConfirmed).
    int FConfirmedTableIndex = -1;
    quint64 FConfirmedStamp = 0;
    int FCurrentYear = 0;
    int FDefaultYear = 0;
    bool FDotAsSeparator = true;
    // Built on first use, dropped when the dot rule changes.
    mutable QStringList FSeparators;
    // Recent readings, made on first use.
    mutable std::unique_ptr<TRecentReadings> FRecent;
    // The reading Read made last, when it was not kept among the recent ones.
    mutable DateReading FRead;
};

} // namespace ledgrin
