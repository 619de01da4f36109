#pragma once

#include "writing/ofx_format.h"

#include <QString>
#include <QStringList>

namespace ledgrin {

// The target applications, by their position in the target list. The writer
// looks up the Target option's traits; a value outside the list writes the
// baseline document, like RegularOFX.
enum class TOFXTarget : int {
    RegularOFX = 0,
    QBOnline = 1,
    YNAB = 2,
    IBank = 3,
    Ariett = 4,
    MSMoney99 = 5,
    GoDaddyOutright = 6,
    PeachTree = 7,
    DominioContabil = 8,
    Xero = 9,
    SimplyAccounting = 10,
};

inline constexpr int kOFXTargetCount = 11;

// What a target changes in the document. Regular OFX's row is the baseline;
// the other rows differ from it only where the application needs it.
struct TOFXTargetTraits {
    TOFXTarget Target;
    const char16_t* Name; // display name, kept in the settings as it is
    // Every date of the document: "20240301130000.000[-5]" for the baseline,
    // "20240301130000[-5]", "20240301130000" or "20240301".
    TOFXDateStyle Dates;
    int NameLimit;                  // characters NAME keeps (the OFX type is A-32)
    bool StatementPerTransaction;   // each transaction in a statement of its own
    bool StatusMessage;             // "<MESSAGE>OK" in the sign-on's and every statement's status
    const char* Language;           // LANGUAGE of the sign-on
    bool CheckNumFromDateAndRow;    // every transaction: CHECKNUM "yyyyMMDD" + source row
    bool NameLeftOutWhenMemoBegins; // no NAME when the memo begins with it
    bool ChecksAreCheck;            // a debit with a check number has TRNTYPE "CHECK"
};

// The traits of a target; a value outside the list gives Regular OFX's.
const TOFXTargetTraits& OFXTargetTraits(TOFXTarget target);

// The display name of a target ("Regular OFX", …, "Simply Accounting"); empty
// outside the list.
QString OFXTargetName(TOFXTarget target);
// The target whose display name is exactly `name`; false (and `target`
// untouched) for any other text.
bool OFXTargetFromName(const QString& name, TOFXTarget& target);
// The target a stored name selects: its own when it is in the list, else
// Regular OFX, so a stored name that went away selects the first entry.
TOFXTarget OFXTargetChoice(const QString& stored);
// Replaces the items with the eleven display names, in list order: the
// position of a name is its TOFXTarget value.
void FillOFXVersions(QStringList& items);

} // namespace ledgrin
