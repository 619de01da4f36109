/*
 * Reads an Excel 97-2003 workbook in two passes over the file. First the BIFF records are probed
 * for the active tab's name and for the number of cells the sheets claim. Only when that count is
 * within kMaxClaimedCells does FreeXL open the file. Open must succeed before WriteActiveSheet: it
 * keeps the FreeXL handle and the active tab's name, which WriteActiveSheet matches against
 * FreeXL's own sheet list. Each row and cell of the chosen sheet goes through SheetTextBuilder,
 * and any failure leaves its text in error_, read through ErrorText.
 */
#include "reading/xls_reader.h"

#include "reading/cell_format.h"
#include "reading/sheet_text.h"
#include "reading/xls_probe.h"

#include <QFile>

#include <freexl.h>

namespace ledgrin {

namespace {

// FreeXL writes dates as "YYYY-MM-DD" and date-times as "YYYY-MM-DD HH:MM:SS".
QString DateText(const char* freexlText) {
    QString text = QString::fromUtf8(freexlText);
    // Dashes become slashes, and a time of exactly midnight is dropped: a date-time "YYYY-MM-DD
    // 00:00:00" reads "YYYY/MM/DD", while any other time stays after the date.
    text.replace(QLatin1Char('-'), QLatin1Char('/'));
    if (text.endsWith(QLatin1String(" 00:00:00")))
        text.chop(9);
    return text;
}

// Turns a FreeXL status into a message; codes without their own text keep their number in the
// message.
QString FreeXlError(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("The file does not exist");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("Not enough memory to read the workbook");
    case FREEXL_BIFF_PASSWORD:
        return QStringLiteral("Password-protected workbooks are not supported");
    default:
        return QStringLiteral("The workbook is damaged or not supported (FreeXL error %1)")
            .arg(code);
    }
}

} // namespace

XlsReader::~XlsReader() {
    Close();
}

void XlsReader::Close() {
    if (handle_)
        freexl_close(handle_);
    handle_ = nullptr;
}

bool XlsReader::Fail(const QString& text) {
    error_ = text;
    return false;
}

bool XlsReader::Open(const QString& path) {
    // Close and the clears come first, so a reader reopened after a failure keeps no handle,
    // active name or error from before.
    Close();
    error_.clear();
    activeName_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Cannot read the file: %1").arg(file.errorString()));
    // The whole file is read into memory for the probe, so its size is bounded before readAll.
    if (file.size() > kMaxFileSize)
        return Fail(QStringLiteral("The workbook is too large to read"));
    XlsProbe probe;
    if (!ProbeXlsWorkbook(file.readAll(), probe, error_))
        return false;
    // Refused before freexl_open, which would allocate every claimed cell.
    if (probe.claimedCells > kMaxClaimedCells)
        return Fail(QStringLiteral("The workbook is too large to read"));
    // A tab index outside the BOUNDSHEET list, or a tab that is not a worksheet, leaves
    // activeName_ empty, and WriteActiveSheet then takes FreeXL's first sheet.
    if (probe.activeTab >= 0 && static_cast<size_t>(probe.activeTab) < probe.tabs.size() &&
        probe.tabs[probe.activeTab].worksheet)
        activeName_ = probe.tabs[probe.activeTab].name;

    // FreeXL reads the file again by its path, given in the local 8-bit file-name encoding.
    const int status = freexl_open(QFile::encodeName(path).constData(), &handle_);
    if (status != FREEXL_OK) {
        Close();
        return Fail(FreeXlError(status));
    }
    unsigned int info = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED) {
        Close();
        return Fail(FreeXlError(FREEXL_BIFF_PASSWORD));
    }
    return true;
}

bool XlsReader::WriteActiveSheet(QChar separator, QStringList& records) {
    records.clear();
    error_.clear();
    if (!handle_)
        return Fail(QStringLiteral("The workbook is not open"));
    unsigned int sheets = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return Fail(QStringLiteral("The workbook has no worksheet"));
    // FreeXL counts its own sheets; the active one is found by its name.
    unsigned short index = 0;
    // index stays 0 when no name is kept or none of FreeXL's sheets carries it; names compare
    // exactly, letter case included.
    for (unsigned short i = 0; i < sheets && !activeName_.isEmpty(); ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle_, i, &name) == FREEXL_OK && name &&
            QString::fromUtf8(name) == activeName_) {
            index = i;
            break;
        }
    }
    int status = freexl_select_active_worksheet(handle_, index);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (status == FREEXL_OK)
        status = freexl_worksheet_dimensions(handle_, &rows, &columns);
    if (status != FREEXL_OK)
        return Fail(FreeXlError(status));

    QStringList text;
    SheetTextBuilder sheet(separator, text);
    // Every cell inside the dimensions is fetched; any cell type not handled below adds an empty
    // value, so the columns stay aligned.
    for (unsigned int row = 0; row < rows; ++row) {
        if (!sheet.BeginRow(static_cast<int>(row)))
            return Fail(sheet.ErrorText());
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            status = freexl_get_cell_value(handle_, row, column, &cell);
            if (status != FREEXL_OK)
                return Fail(FreeXlError(status));
            QString value;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                value = QString::number(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                value = FormatCellNumber(cell.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME:
                value = QString::fromUtf8(cell.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                value = DateText(cell.value.text_value);
                break;
            default:
                break;
            }
            if (!sheet.AddCell(column, value))
                return Fail(sheet.ErrorText());
        }
        sheet.EndRow();
    }
    if (!sheet.Finish())
        return Fail(sheet.ErrorText());
    // records is filled only when the whole sheet succeeded; on any failure it stays empty from
    // the clear above.
    records = std::move(text);
    return true;
}

} // namespace ledgrin
