#pragma once

#include "reading/workbooks/xls_limits.h"
#include "reading/workbooks/xls_workbook.h"

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>

namespace ledgrin {

// Writes sheet `sheet` of `book` as delimited text (see SheetTextBuilder), its
// cells taken from the sheet's records in `stream`: texts, shared strings, numbers
// (dates by their cell format), booleans, error codes and cached formula results.
// Cells are placed by their row and column, whatever order the records come in.
// False, with `error` set to the reason and `records` empty, when the sheet is
// damaged or passes a limit.
bool ReadXlsSheet(QByteArrayView stream, const XlsWorkbook& book, int sheet,
                  const XlsLimits& limits, QChar separator, QStringList& records, QString& error);

} // namespace ledgrin
