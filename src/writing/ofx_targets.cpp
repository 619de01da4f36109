#include "writing/ofx_targets.h"

#include <array>

namespace ledgrin {

namespace {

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
    for (int i = 0; i < kOFXTargetCount; ++i) {
        if (static_cast<int>(kTargets[i].Target) != i)
            return false;
    }
    return true;
}
static_assert(RowsInListOrder(), "a target's row sits at its position in the list");

} // namespace

const TOFXTargetTraits& OFXTargetTraits(int index) {
    if (index < 0 || index >= kOFXTargetCount)
        return kTargets[0];
    return kTargets[index];
}

QString OFXTargetName(int index) {
    if (index < 0 || index >= kOFXTargetCount)
        return QString();
    return QString::fromUtf16(kTargets[index].Name);
}

int OFXTargetIndex(const QString& name) {
    for (int i = 0; i < kOFXTargetCount; ++i) {
        if (name == QStringView(kTargets[i].Name))
            return i;
    }
    return 0;
}

void FillOFXVersions(QStringList& items) {
    items.clear();
    for (int i = 0; i < kOFXTargetCount; ++i)
        items.append(OFXTargetName(i));
}

} // namespace ledgrin
