#pragma once

#include <QString>

namespace ledgrin {

// Trimming as statements need it: removes leading and trailing characters whose
// code is 32 or below (spaces, tabs, line breaks and every other control character).
// Unlike QString::trimmed, non-breaking and other Unicode spaces stay.
QString TrimText(const QString& s);
QString TrimLeftText(const QString& s);
QString TrimRightText(const QString& s);

} // namespace ledgrin
