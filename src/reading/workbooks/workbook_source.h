#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace ledgrin {

// The source text of a workbook statement, everything loading does with a workbook
// before converting its rows:
//  1. the active sheet as delimited text with `listSeparator` (ReadWorkbookLines);
//  2. line preparation: JoinQuotedLines (a cell with line breaks becomes one line
//     again, the breaks turned into blanks), RemoveLeadingBlankLines;
//  3. RemoveEmptySheetLines.
// False, with `error` set and `lines` empty, when the workbook cannot be read.
bool LoadWorkbookSourceLines(const QString& path, QChar listSeparator, QStringList& lines,
                             QString& error);

// Drops the lines a sheet's empty rows leave: lines that are empty after trimming,
// and lines of 1 to 92 commas and nothing else (",,,," from a comma-separated
// export). A row of empty cells exported with another separator (";;;;") stays.
void RemoveEmptySheetLines(QStringList& lines);

} // namespace ledgrin
