#include "writing/ofx_targets.h"

#include <array>

namespace ledgrin {

namespace {

// In list order: the position of a name is its TOFXTarget value.
const std::array<const char16_t*, kOFXTargetCount> kTargetNames = {
    u"Regular OFX",
    u"QB Online",
    u"YNAB",
    u"iBank",
    u"Ariett",
    u"MS Money 99",
    u"GoDaddy Outright",
    u"PeachTree",
    u"Dom\u00EDnio Cont\u00E1bil",
    u"Xero",
    u"Simply Accounting",
};

} // namespace

QString OFXTargetName(int index) {
    if (index < 0 || index >= kOFXTargetCount)
        return QString();
    return QString::fromUtf16(kTargetNames[index]);
}

int OFXTargetIndex(const QString& name) {
    for (int i = 0; i < kOFXTargetCount; ++i) {
        if (name == QStringView(kTargetNames[i]))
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
