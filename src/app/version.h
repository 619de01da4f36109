#pragma once

#include <QString>

namespace ledgrin {

// The program's version, as "major.minor.patch".
QString applicationVersion();

} // namespace ledgrin
