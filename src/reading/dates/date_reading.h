#pragma once

#include "model/tdate.h"

#include <QStringList>
#include <QStringView>

namespace ledgrin {

struct LocaleMonthNames;

// Everything a date cell is read with, passed in explicitly.
struct DateReadingRules {
    QStringView firstFormat;    // the default format tried first ("d/m/y" …)
    int yearToUse = 0;          // year of dates written without one; below 1 refuses them
    int currentYear = 0;        // upper end of two-digit years; the clock's year
    bool dotAsSeparator = true; // whether '.' may separate date parts
    const QStringList* separators = nullptr; // date separators besides "/"
    const LocaleMonthNames* months = nullptr;
    // Only firstFormat is tried, not the other two in turn: '13/01/99' is no
    // date month-first, '2020-01-05' neither month-first nor day-first.
    bool firstFormatOnly = false;
};

struct DateReading {
    bool isDate = false;
    // The day at 13:00; 0 for a February 29 of a year without one.
    TDate date = 0;
    // Index of the default format that read the text.
    int formatIndex = -1;
    // True when the text proves that reading: a day of 13 or more, a numeric month
    // and a four-digit year above 2000 or a recent two-digit year.
    bool provesFormat = false;
};

// The index of the default format that `format` names, letter case ignored
// ("D/M/Y" gives 1), else 0: the format a reading starts with.
int StartingFormatIndex(QStringView format);

// True for texts that no rules read as a date: no digit 1 to 9 ('SEATTLE WA'), or a
// negative number ('-4,85', '-1.234,56'). ReadDateText answers no date for them at once.
bool IsNeverADate(QStringView s);

// Reads one date cell: '01/05/2020', '2020-01-05', '05.01.20', '5 Jan 2020', 'Jan 5',
// '20200105', 'Thu 05 Jan 2020 10:20:30 EST', month names in several languages.
// Tries the three default formats starting with `firstFormat`. Pure: touches no
// state, never throws, needs no heap for cells of ordinary size.
DateReading ReadDateText(QStringView s, const DateReadingRules& rules);

} // namespace ledgrin
