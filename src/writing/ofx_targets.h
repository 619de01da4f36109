#pragma once

#include <QString>
#include <QStringList>

namespace ledgrin {

// The target applications, by their position in the target list. The writer
// compares its Target option with these positions; any other value writes the
// baseline document, like RegularOFX.
enum class TOFXTarget : int {
    RegularOFX = 0,
    QBOnline = 1,
    YNAB = 2, // NAME keeps up to 255 characters
    IBank = 3,
    Ariett = 4,    // one statement per transaction (decided by the display name)
    MSMoney99 = 5, // dates "YYYYMMDDHHNNSS", no zone
    GoDaddyOutright = 6,
    PeachTree = 7,       // dates "YYYYMMDD", no zone
    DominioContabil = 8, // no MESSAGE, LANGUAGE POR, CHECKNUM everywhere, NAME left out
    Xero = 9,            // never "CHECK"
    SimplyAccounting = 10,
};

inline constexpr int kOFXTargetCount = 11;

// The display name of a target ("Regular OFX", …, "Simply Accounting"); empty
// outside the list.
QString OFXTargetName(int index);
// The position of a display name in the list, or 0 ("Regular OFX") for a name
// that is not in it, so a stored name that went away selects the first entry.
int OFXTargetIndex(const QString& name);
// Replaces the items with the eleven display names, in list order.
void FillOFXVersions(QStringList& items);

} // namespace ledgrin
