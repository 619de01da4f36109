#pragma once

#include "reading/text/line_preparation.h"
#include "reading/text/source_lines.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace ledgrin {

// The source text of a workbook statement, everything loading does with a workbook
// before converting its rows:
//  1. the active sheet as delimited text with `listSeparator` (ReadWorkbookLines);
//  2. line preparation (line_preparation.h): JoinQuotedLines (a cell with line breaks becomes
//     one line again, the breaks turned into blanks), RemoveLeadingBlankLines,
//     RemoveEmptySheetLines.
// False, with `error` set and `lines` empty, when the workbook cannot be read.
bool LoadWorkbookSourceLines(const QString& path, QChar listSeparator, TSourceLines& lines,
                             QString& error);

} // namespace ledgrin
