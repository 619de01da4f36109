#pragma once

#include <QStringList>

namespace ledgrin {

// Text columns aligned with blanks become tab-separated, for ".txt" statements.
// Lines that already hold a tab stay as they are. In the others, every run of
// two blanks behind a character that is not blank gets its first blank turned
// into a tab, and so does a blank in front of "$" behind such a character:
//   "01/02/2020  COFFEE SHOP  $4.50" -> "01/02/2020\t COFFEE SHOP\t $4.50"
// (the blank in front of "$" now follows a tab and stays).
void AlignTextColumns(QStringList& lines);

// One line of AlignTextColumns.
QString AlignTextColumnsLine(const QString& line);

} // namespace ledgrin
