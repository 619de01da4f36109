#pragma once

#include "app/input_encoding.h"
#include "app/transaction_list.h"
#include "writing/ofx_encodings.h"
#include "writing/ofx_targets.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace ledgrin {

// The OFX output panel: what the writer is told before a save.
struct TOutputOptions {
    TOFXTarget Target = TOFXTarget::RegularOFX;
    TOutputEncoding Encoding = TOutputEncoding::Western;
    QString Currency = QStringLiteral("USD");
    bool ForceCurrency = false;
    QString BankID;
    QString BranchID;
    double Balance = 0; // "End balance:"; 0 means each account's own balance
    bool DeterministicReference = false;
    bool OpenAfterSave = false;
};

// The order of day, month and year in the input dates ("Input Dates:"), in the
// order the box offers them.
enum class TInputDateFormat : int {
    MonthDayYear = 0, // "M/D/Y"
    DayMonthYear = 1, // "D/M/Y"
    YearMonthDay = 2, // "Y/M/D"
};

// How the list shows dates ("Show Dates:"), in the order the box offers them.
enum class TShowDates : int {
    MonthDayYear = 0,       // "MM/DD/YYYY"
    DayMonthYear = 1,       // "DD/MM/YYYY"
    YearMonthDay = 2,       // "YYYY-MM-DD"
    DottedDayMonthYear = 3, // "DD.MM.YYYY"
};

// The values the window's controls hold, which loading and the list read. The
// member initialisers are the controls' design values. Choices are held as ids:
// their display texts belong to the controls, the command line and the settings.
struct TSessionOptions {
    TInputDateFormat InputDateFormat = TInputDateFormat::MonthDayYear;
    // The date order was named for this run (--date-format): the file's dates
    // never overrule it, even when it is the default.
    bool InputDateFormatGiven = false;
    TInputEncoding InputEncoding = TInputEncoding::Auto;
    int Year = 0;                 // "Set year if missing:"
    bool ParseAsIs = false;       // "Parse as is"
    bool ChargesPositive = false; // "Charges/Withdrawals": "Positive" reverses every sign
    // "Field separator": a null character for "Auto Detect", else the separator
    // that recognition uses instead of the detected one.
    QChar FieldSeparator;
    TListOptions List; // Switch Payee and Memo, Allow empty name, Get Memo from Name
    TShowDates ShowDates = TShowDates::MonthDayYear; // date display of the list
    TOutputOptions Output;
};

// The entries of the input date format box, in order: the position of an entry
// is its TInputDateFormat value.
const QStringList& InputDateFormatEntries();
// The entry of a format ("M/D/Y"), which is also the pattern date recognition
// reads; the first entry for a value outside the list.
QString InputDateFormatEntry(TInputDateFormat format);
// The format a stored entry selects: the one whose entry is exactly that text,
// else the first one.
TInputDateFormat InputDateFormatChoice(const QString& stored);

// The entries of the date display box, in order: the position of an entry is
// its TShowDates value.
const QStringList& ShowDatesEntries();
// The entry of a display ("DD.MM.YYYY"), which is also the pattern the list's
// views are given; the first entry for a value outside the list.
QString ShowDatesEntry(TShowDates display);
// The display a stored entry selects: the one whose entry is exactly that text,
// else the first one.
TShowDates ShowDatesChoice(const QString& stored);

// The "End balance:" box's text as an amount: an empty box is 0 (each account's
// own balance). False for a text that is no amount.
bool ParseEndBalance(const QString& text, double& value);

} // namespace ledgrin
