/*
 * Holds the table of what each target application changes in a document, together with the lookups
 * between target values, display names and table rows. Rows are stored in enum order and checked
 * at compile time, so a lookup by value indexes the table directly. A value outside the list falls
 * back to Regular OFX's row. Lookups by name scan the rows for an exact match.
 */
#include "writing/ofx_targets.h"

#include <array>

namespace ledgrin {

namespace {

// The NAME element's length: 32 for every row except YNAB, which keeps 255.
constexpr int kNameLimit = 32;
constexpr int kLongNameLimit = 255;

using enum TOFXDateStyle;

// In list order: the position of a row is its TOFXTarget value.
// clang-format off
constexpr std::array<TOFXTargetTraits, kOFXTargetCount> kTargets = {{
//   target                        name                           dates          NAME            apart  MESSAGE lang   CHECKNUM omitNAME CHECK
    {TOFXTarget::RegularOFX,       u"Regular OFX",                Milliseconds,  kNameLimit,     false, true,   "ENG", false,   false,   true},
    {TOFXTarget::QBOnline,         u"QB Online",                  Milliseconds,  kNameLimit,     false, true,   "ENG", false,   false,   true},
    {TOFXTarget::YNAB,             u"YNAB",                       Milliseconds,  kLongNameLimit, false, true,   "ENG", false,   false,   true},
    {TOFXTarget::IBank,            u"iBank",                      Milliseconds,  kNameLimit,     false, true,   "ENG", false,   false,   true},
    {TOFXTarget::Ariett,           u"Ariett",                     Milliseconds,  kNameLimit,     true,  true,   "ENG", false,   false,   true},
    {TOFXTarget::MSMoney99,        u"MS Money 99",                SecondsNoZone, kNameLimit,     false, true,   "ENG", false,   false,   true},
    {TOFXTarget::GoDaddyOutright,  u"GoDaddy Outright",           Milliseconds,  kNameLimit,     false, true,   "ENG", false,   false,   true},
    {TOFXTarget::PeachTree,        u"PeachTree",                  DayNoZone,     kNameLimit,     false, true,   "ENG", false,   false,   true},
    {TOFXTarget::DominioContabil,  u"Dom\u00EDnio Cont\u00E1bil", Seconds,       kNameLimit,     false, false,  "POR", true,    true,    true},
    {TOFXTarget::Xero,             u"Xero",                       Milliseconds,  kNameLimit,     false, true,   "ENG", false,   false,   false},
    {TOFXTarget::SimplyAccounting, u"Simply Accounting",          Milliseconds,  kNameLimit,     false, true,   "ENG", false,   false,   true},
}};
// clang-format on

constexpr bool RowsInListOrder() {
    // Compares each row's Target with its index.
    for (int i = 0; i < kOFXTargetCount; ++i) {
        if (static_cast<int>(kTargets[i].Target) != i)
            return false;
    }
    return true;
}
// Reordering a row, or inserting one out of place, fails the build instead of making lookups
// return the wrong traits.
static_assert(RowsInListOrder(), "a target's row sits at its position in the list");

} // namespace

const TOFXTargetTraits& OFXTargetTraits(TOFXTarget target) {
    const int index = static_cast<int>(target);
    // A cast-in value outside 0..10 gets row 0, Regular OFX.
    if (index < 0 || index >= kOFXTargetCount)
        return kTargets[0];
    return kTargets[size_t(index)];
}

QString OFXTargetName(TOFXTarget target) {
    const int index = static_cast<int>(target);
    // Unlike OFXTargetTraits, an out-of-range value gives an empty name rather than the first
    // row's name.
    if (index < 0 || index >= kOFXTargetCount)
        return QString();
    return QString::fromUtf16(kTargets[size_t(index)].Name);
}

bool OFXTargetFromName(const QString& name, TOFXTarget& target) {
    for (const TOFXTargetTraits& row : kTargets) {
        // The match is exact and case-sensitive: "regular ofx" matches no row.
        if (name == QStringView(row.Name)) {
            target = row.Target;
            return true;
        }
    }
    return false;
}

TOFXTarget OFXTargetChoice(const QString& stored) {
    TOFXTarget target = TOFXTarget::RegularOFX;
    // On no match, target keeps its initial value, Regular OFX.
    OFXTargetFromName(stored, target);
    return target;
}

void FillOFXVersions(QStringList& items) {
    // Clearing first means a repeated call leaves exactly the eleven names, with no duplicates.
    items.clear();
    for (const TOFXTargetTraits& row : kTargets)
        items.append(QString::fromUtf16(row.Name));
}

} // namespace ledgrin
