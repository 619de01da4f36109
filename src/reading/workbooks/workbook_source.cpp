/*
 * Reads the active sheet of a workbook as delimited lines and runs line preparation on them, with
 * empty sheet rows dropped.
 */
#include "reading/workbooks/workbook_source.h"

#include "reading/text/line_preparation.h"
#include "reading/workbooks/workbook_reader.h"

namespace ledgrin {

bool LoadWorkbookSourceLines(const QString& path, QChar listSeparator, TSourceLines& lines,
                             QString& error) {
    // Reset first so that a failure leaves lines empty.
    lines = TSourceLines();
    QStringList sheet;
    if (!ReadWorkbookLines(path, listSeparator, sheet, error))
        return false;
    TLinePreparation how;
    how.DropEmptySheetRows = true;
    lines = PrepareDecodedLines(sheet, how);
    return true;
}

} // namespace ledgrin
