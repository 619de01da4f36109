#pragma once

#include <QString>

namespace ledgrin {

// The version the update check compares with: the program's own version, then
// "-" and the first line of "origin.txt" in programFolder (cut to 50
// characters and trimmed) when that file exists and the line is not empty:
// "3.4.3.0-web" for a first line "web".
QString CurrentVersionText(const QString& programVersion, const QString& programFolder);

} // namespace ledgrin
