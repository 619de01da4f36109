#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace ledgrin {

// The dotted numbers of a version text, as numbers: "3.10.0.0-web" gives
// {3, 10, 0, 0} (a "-" suffix such as the origin takes no part). Empty (no
// value) when the text before the suffix is not one or more dot-separated
// runs of up to nine digits.
std::optional<std::vector<quint32>> VersionNumbers(const QString& version);

// True when remote names a later version than current, comparing the numbers
// one by one (3.10.0.0 is later than 3.9.0.0; missing numbers count as 0, so
// 3.4 equals 3.4.0.0). False when either text is no version.
bool IsNewerVersion(const QString& remote, const QString& current);

} // namespace ledgrin
