#include "reading/workbooks/workbook_source.h"

#include "model/text.h"
#include "reading/text/line_preparation.h"
#include "reading/workbooks/workbook_reader.h"

namespace ledgrin {

namespace {

constexpr qsizetype kMaxEmptyRowCommas = 92;

bool IsEmptyRowOfCommas(const QString& line) {
    if (line.isEmpty() || line.size() > kMaxEmptyRowCommas)
        return false;
    for (QChar c : line)
        if (c != QLatin1Char(','))
            return false;
    return true;
}

} // namespace

void RemoveEmptySheetLines(QStringList& lines) {
    lines.removeIf(
        [](const QString& line) { return IsEmptyRowOfCommas(line) || TrimText(line).isEmpty(); });
}

bool LoadWorkbookSourceLines(const QString& path, QChar listSeparator, QStringList& lines,
                             QString& error) {
    if (!ReadWorkbookLines(path, listSeparator, lines, error))
        return false;
    JoinQuotedLines(lines);
    RemoveLeadingBlankLines(lines);
    RemoveEmptySheetLines(lines);
    return true;
}

} // namespace ledgrin
