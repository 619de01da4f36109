#pragma once

#include "app/transaction_list.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace ledgrin {

// The OFX output panel: what the writer is told before a save.
struct TOutputOptions {
    QString Target = QStringLiteral("Regular OFX"); // display name of the target
    QString Encoding = QStringLiteral("Western");
    QString Currency = QStringLiteral("USD");
    bool ForceCurrency = false;
    QString BankID;
    QString BranchID;
    double Balance = 0; // "End balance:"; 0 means each account's own balance
    bool DeterministicReference = false;
    bool OpenAfterSave = false;
};

// The values the window's controls hold, which loading and the list read. The
// member initialisers are the controls' design values.
struct TSessionOptions {
    QString InputDateFormat = QStringLiteral("M/D/Y"); // "M/D/Y", "D/M/Y" or "Y/M/D"
    // The date order was named for this run (--date-format): the file's dates
    // never overrule it, even when it is the default.
    bool InputDateFormatGiven = false;
    QString InputEncoding = QStringLiteral("[auto]"); // an entry of InputEncodingEntries
    int Year = 0;                                     // "Set year if missing:"
    bool ParseAsIs = false;                           // "Parse as is"
    bool ChargesPositive = false; // "Charges/Withdrawals": "Positive" reverses every sign
    // "Field separator": a null character for "Auto Detect", else the separator
    // that recognition uses instead of the detected one.
    QChar FieldSeparator;
    TListOptions List; // Switch Payee and Memo, Allow empty name, Get Memo from Name
    QString ShowDates = QStringLiteral("MM/DD/YYYY"); // date display of the list
    TOutputOptions Output;
};

// The entries of the input date format box, in order.
const QStringList& InputDateFormatEntries();
// The entries of the date display box, in order.
const QStringList& ShowDatesEntries();

// The "End balance:" box's text as an amount: an empty box is 0 (each account's
// own balance). False for a text that is no amount.
bool ParseEndBalance(const QString& text, double& value);

} // namespace ledgrin
