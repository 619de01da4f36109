#pragma once

#include "model/tdate.h"

#include <QLocale>
#include <QString>

namespace ledgrin {

// Display patterns in the style the settings and profiles store them.
//
// Date patterns: d, dd (day), ddd, dddd (day name), m, mm (month), mmm, mmmm
// (month name), yy (two-digit year), yyyy, h, hh, n, nn (minutes; also m or mm
// right after an hour), s, ss; letters in any case. "/" is the locale's date
// separator and ":" its time separator; text in double or single quotes is
// copied as it is (MM"/"DD"/"YYYY always prints "/"). Other characters are
// copied.
QString FormatViewDate(const QString& pattern, TDate d, const QLocale& locale);

// Number patterns: up to three sections "positive;negative;zero". In a
// section, "0" is a digit that is always shown, "#" one shown when needed,
// "." the decimal separator, a "," anywhere groups thousands; other text is
// copied (quoted text as it is). Without a negative section a negative value
// gets "-" in front; a value that rounds to zero uses the zero section, or the
// first one. Separators are the locale's.
QString FormatViewNumber(const QString& pattern, double value, const QLocale& locale);

} // namespace ledgrin
