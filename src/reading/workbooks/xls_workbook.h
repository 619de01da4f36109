#pragma once

#include "reading/workbooks/cell_format.h"
#include "reading/workbooks/xls_limits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace ledgrin {

// What the globals of a BIFF5/BIFF8 workbook stream tell about its cells: the
// shared strings, how each cell format shows numbers, the date system, the
// sheets and which tab the workbook window shows.
struct XlsWorkbook {
    struct Sheet {
        QString name;
        quint32 offset = 0;    // of the sheet's BOF record in the stream
        bool worksheet = true; // false for chart sheets, macro sheets and modules
    };
    bool biff8 = true;
    bool date1904 = false;
    QByteArray charset = "windows-1252"; // of BIFF5's 8-bit text, from CODEPAGE
    std::vector<QString> sharedStrings;
    std::vector<CellNumberKind> formatKinds; // per XF record, the cells' format index
    std::vector<Sheet> sheets;               // in tab order
    int activeTab = 0;                       // WINDOW1's current tab

    // The kind of number a cell of this format index shows (Number when unknown).
    CellNumberKind KindOf(quint16 formatIndex) const {
        return formatIndex < formatKinds.size() ? formatKinds[formatIndex] : CellNumberKind::Number;
    }
    // The sheet to read: the current tab when it is a worksheet, else the first
    // worksheet; -1 when there is none.
    int ActiveWorksheet() const;
};

// Reads the workbook globals, from the stream's first record to its EOF. False,
// with `error` set to the reason, when the stream is no BIFF5/BIFF8 workbook, is
// encrypted or damaged, or passes a limit.
bool ReadXlsWorkbook(QByteArrayView stream, const XlsLimits& limits, XlsWorkbook& book,
                     QString& error);

} // namespace ledgrin
