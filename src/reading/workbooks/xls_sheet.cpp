/*
 * Reads one worksheet of a BIFF workbook stream and writes it as delimited records. ReadXlsSheet
 * starts a SheetReader at the sheet's offset. Read walks the sheet's records, and Record decodes
 * each cell record into a compact Cell, with texts kept aside in texts_. Write sorts the cells
 * into row-major order, keeps the last of any duplicates and feeds them to SheetTextBuilder. A
 * formula's string result spans two records, so Record carries the pending cell from a FORMULA to
 * the STRING that follows.
 */
#include "reading/workbooks/xls_sheet.h"

#include "reading/workbooks/biff_records.h"
#include "reading/workbooks/cell_format.h"
#include "reading/workbooks/sheet_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ledgrin {

namespace {

enum class CellKind : quint8 { Number, SharedString, Text, Boolean, Error };

// One cell as read, 16 bytes: the text is made only when the sheet is written.
struct Cell {
    // With the row in the high 16 bits, plain integer order is row-major: row 3, column 2 is
    // 0x00030002 and sorts before row 4, column 0.
    quint32 position; // row << 16 | column
    quint16 format;
    CellKind kind;
    union {
        double number;
        // Which member is live follows kind: number only for CellKind::Number.
        quint32 index; // of the shared string, the text, the boolean or the error code
    };
};

struct ErrorCode {
    quint8 code;
    const char* text;
};
// Text looks the code up here; a code not in the table gives an empty field.
constexpr ErrorCode kErrorCodes[] = {
    {0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0f, "#VALUE!"}, {0x17, "#REF!"},
    {0x1d, "#NAME?"}, {0x24, "#NUM!"},   {0x2a, "#N/A"},    {0x2b, "#GETTING_DATA"},
};

// A formula's cached result: a number, or (marked by FFFF in the last two bytes)
// its first byte says what: a string in the STRING record that follows, a
// boolean, an error code or an empty string.
constexpr quint8 kResultString = 0;
constexpr quint8 kResultBoolean = 1;
constexpr quint8 kResultError = 2;

// MULRK sizes in bytes, used to count the entries from the record length.
constexpr qint64 kMulRkEntrySize = 6; // format, RK number
constexpr qint64 kMulRkFixedSize = 6; // row, first column, last column

// An RK number: a 30-bit integer or the top 30 bits of a double, maybe divided by 100.
double RkValue(quint32 rk) {
    double value = 0;
    // Bit 1 set: an integer in the upper 30 bits, shifted down past the two flag bits. 0x193 gives
    // 100, which bit 0 then divides by 100, giving 1.
    if (rk & 2) {
        value = static_cast<qint32>(rk) >> 2;
    } else {
        // Bit 1 clear: the upper 30 bits become the top of a double whose lower bits are zero.
        const quint64 bits = static_cast<quint64>(rk & 0xfffffffc) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

// Collects a sheet's cells and writes them. Book and limits are held by reference and must outlive
// it, and every failure writes its message to the caller's error string.
class SheetReader {
public:
    SheetReader(const XlsWorkbook& book, const XlsLimits& limits, QString& error)
        : book_(book), limits_(limits), error_(error) {}

    bool Read(QByteArrayView stream, quint32 offset);
    bool Write(QChar separator, QStringList& records);

private:
    bool Record(quint16 type, std::span<const QByteArrayView> pieces);
    bool Add(quint16 row, quint16 column, quint16 format, CellKind kind, double number,
             quint32 index);
    bool AddText(quint16 row, quint16 column, quint16 format, QString&& text);
    bool Damaged(const char* why);
    bool TooLarge(const QString& what);
    QStringView Text(const Cell& cell, QString& scratch) const;

    const XlsWorkbook& book_;
    const XlsLimits& limits_;
    QString& error_;
    std::vector<Cell> cells_;
    std::vector<QString> texts_;
    bool stringPending_ = false; // a formula's string result is in the next STRING record
    quint16 pendingRow_ = 0, pendingColumn_ = 0, pendingFormat_ = 0;
};

bool SheetReader::Damaged(const char* why) {
    error_ = QStringLiteral("The workbook is damaged: %1").arg(QLatin1String(why));
    return false;
}

bool SheetReader::TooLarge(const QString& what) {
    error_ = QStringLiteral("The workbook is too large to read: %1").arg(what);
    return false;
}

bool SheetReader::Add(quint16 row, quint16 column, quint16 format, CellKind kind, double number,
                      quint32 index) {
    if (row >= limits_.maxRows)
        return TooLarge(QStringLiteral("the sheet has more than %1 rows").arg(limits_.maxRows));
    if (column >= limits_.maxCellsPerRow)
        return TooLarge(QStringLiteral("a row has more than %1 cells").arg(limits_.maxCellsPerRow));
    // Checked before each push, so cells_ never exceeds maxSheetCells.
    if (static_cast<qint64>(cells_.size()) >= limits_.maxSheetCells)
        return TooLarge(
            QStringLiteral("the sheet has more than %1 cells").arg(limits_.maxSheetCells));
    Cell cell;
    cell.position = static_cast<quint32>(row) << 16 | column;
    cell.format = format;
    cell.kind = kind;
    if (kind == CellKind::Number)
        cell.number = number;
    else
        cell.index = index;
    cells_.push_back(cell);
    return true;
}

bool SheetReader::AddText(quint16 row, quint16 column, quint16 format, QString&& text) {
    // The text's index is the size of texts_ before the push, so it names the text pushed next; on
    // failure nothing is pushed.
    if (!Add(row, column, format, CellKind::Text, 0, static_cast<quint32>(texts_.size())))
        return false;
    texts_.push_back(std::move(text));
    return true;
}

bool SheetReader::Record(quint16 type, std::span<const QByteArrayView> pieces) {
    BiffCursor cursor(pieces);
    quint16 row = 0, column = 0, format = 0;
    // Row, column and format, in that order: the common start of the cell records read here. False
    // when the record ends first.
    const auto header = [&] { return cursor.U16(row) && cursor.U16(column) && cursor.U16(format); };
    switch (type) {
    case kBiffLabelSst: {
        quint32 index = 0;
        if (!header() || !cursor.U32(index))
            return Damaged("a cell record is cut short");
        // Checked here so that Text can index sharedStrings without a check.
        if (index >= book_.sharedStrings.size())
            return Damaged("a cell refers to a shared string that is missing");
        return Add(row, column, format, CellKind::SharedString, 0, index);
    }
    case kBiffLabel:
    case kBiffRString: {
        QString text;
        // BIFF8 texts are Unicode strings; older texts are bytes decoded in the workbook's
        // charset.
        if (!header() || !(book_.biff8 ? cursor.UnicodeString(2, text)
                                       : cursor.ByteString(2, book_.charset, text)))
            return Damaged("a cell record is cut short");
        return AddText(row, column, format, std::move(text));
    }
    case kBiffNumber: {
        double number = 0;
        if (!header() || !cursor.F64(number))
            return Damaged("a cell record is cut short");
        return Add(row, column, format, CellKind::Number, number, 0);
    }
    case kBiffRk: {
        quint32 rk = 0;
        if (!header() || !cursor.U32(rk))
            return Damaged("a cell record is cut short");
        return Add(row, column, format, CellKind::Number, RkValue(rk), 0);
    }
    case kBiffMulRk: {
        // Row, first column, then format and number for each cell of the run; the
        // record's length, not its last-column field, says how many.
        if (!cursor.U16(row) || !cursor.U16(column))
            return Damaged("a cell record is cut short");
        // Counted from the first piece's length: an 18-byte record gives (18 - 6) / 6 = 2 cells,
        // starting at the record's first column.
        const qint64 count = (pieces.front().size() - kMulRkFixedSize) / kMulRkEntrySize;
        for (qint64 i = 0; i < count; ++i) {
            quint32 rk = 0;
            if (!cursor.U16(format) || !cursor.U32(rk))
                return Damaged("a cell record is cut short");
            // Keeps a column past 0xffff from wrapping in the quint16 cast; Add then applies the
            // configured column limit.
            if (column + i > 0xffff)
                return TooLarge(
                    QStringLiteral("a row has more than %1 cells").arg(limits_.maxCellsPerRow));
            if (!Add(row, static_cast<quint16>(column + i), format, CellKind::Number, RkValue(rk),
                     0))
                return false;
        }
        return true;
    }
    case kBiffBoolErr: {
        quint8 value = 0, isError = 0;
        if (!header() || !cursor.U8(value) || !cursor.U8(isError))
            return Damaged("a cell record is cut short");
        // The value byte is kept as index: the boolean or the error code.
        return Add(row, column, format, isError ? CellKind::Error : CellKind::Boolean, 0, value);
    }
    case kBiffFormula: {
        quint8 result[8];
        if (!header())
            return Damaged("a cell record is cut short");
        for (quint8& byte : result)
            if (!cursor.U8(byte))
                return Damaged("a cell record is cut short");
        // Cleared at every FORMULA, so a STRING record only ever serves the formula right before
        // it.
        stringPending_ = false;
        // When the last two bytes are not FFFF, the eight bytes are the double itself.
        if (result[6] != 0xff || result[7] != 0xff) {
            double number = 0;
            std::memcpy(&number, result, sizeof number);
            return Add(row, column, format, CellKind::Number, number, 0);
        }
        // The cell is added only when its STRING record arrives.
        if (result[0] == kResultString) {
            stringPending_ = true;
            pendingRow_ = row;
            pendingColumn_ = column;
            pendingFormat_ = format;
        } else if (result[0] == kResultBoolean || result[0] == kResultError) {
            return Add(row, column, format,
                       result[0] == kResultError ? CellKind::Error : CellKind::Boolean, 0,
                       result[2]);
        }
        // Empty-string results and other result types add no cell.
        return true; // an empty string
    }
    case kBiffString: {
        // A STRING with no formula waiting is skipped.
        if (!stringPending_)
            return true;
        stringPending_ = false;
        QString text;
        if (!(book_.biff8 ? cursor.UnicodeString(2, text)
                          : cursor.ByteString(2, book_.charset, text)))
            return Damaged("a formula's text is cut short");
        return AddText(pendingRow_, pendingColumn_, pendingFormat_, std::move(text));
    }
    default:
        // Other records carry nothing read here.
        return true;
    }
}

bool SheetReader::Read(QByteArrayView stream, quint32 offset) {
    BiffRecordReader records(stream, offset);
    // The offset must lead to a BOF record, which opens the sheet's substream.
    if (!records.Next() || records.Type() != kBiffBof)
        return Damaged("a sheet's entry points outside its records");
    // Charts embedded in the sheet are substreams of their own, BOF to EOF.
    int depth = 1;
    // depth counts nested BOF/EOF pairs, and only records at depth 1 belong to the sheet. The loop
    // ends at the sheet's own EOF or when the records run out.
    while (depth > 0 && records.Next()) {
        const quint16 type = records.Type();
        if (type == kBiffBof)
            ++depth;
        else if (type == kBiffEof)
            --depth;
        else if (depth == 1 && !Record(type, records.Pieces()))
            return false;
    }
    // A stream that simply ends before the EOF still returns what was read.
    if (records.Truncated())
        return Damaged("a record runs past the end of the workbook stream");
    return true;
}

// Number and error texts live in scratch, so the view holds only until the next call with the same
// scratch.
QStringView SheetReader::Text(const Cell& cell, QString& scratch) const {
    switch (cell.kind) {
    case CellKind::SharedString:
        return book_.sharedStrings[cell.index];
    case CellKind::Text:
        return texts_[cell.index];
    case CellKind::Boolean:
        // Any nonzero value counts as TRUE.
        return cell.index ? u"TRUE" : u"FALSE";
    case CellKind::Error:
        for (const ErrorCode& error : kErrorCodes)
            if (error.code == cell.index)
                return scratch = QLatin1StringView(error.text);
        return {};
    case CellKind::Number:
        break;
    }
    char buffer[kCellTextBuffer];
    // The cell's format decides between a plain number and a date serial, the latter in the 1900
    // or 1904 date system.
    const CellNumberKind kind = book_.KindOf(cell.format);
    const int length = kind == CellNumberKind::Number
                           ? WriteCellNumber(cell.number, buffer)
                           : WriteCellSerial(cell.number, book_.date1904, kind, buffer);
    return scratch = QLatin1StringView(buffer, length);
}

bool SheetReader::Write(QChar separator, QStringList& records) {
    // Records come in row order in files Excel writes, not necessarily in others;
    // of two cells in one place the later one counts.
    std::stable_sort(cells_.begin(), cells_.end(),
                     [](const Cell& a, const Cell& b) { return a.position < b.position; });
    QString scratch;
    qint64 rows = 0, width = 0;
    for (size_t i = 0; i < cells_.size(); ++i) {
        // stable_sort keeps file order among equal positions, so skipping a cell whose successor
        // has the same position keeps the last one read.
        if (i + 1 < cells_.size() && cells_[i + 1].position == cells_[i].position)
            continue;
        if (Text(cells_[i], scratch).isEmpty())
            continue;
        // Only cells with text count, since only they widen a record. One cell at row 65535,
        // column 255 makes 65536 x 256 = 16,777,216 cells and is refused under the default
        // 10,000,000.
        rows = std::max<qint64>(rows, (cells_[i].position >> 16) + 1);
        width = std::max<qint64>(width, (cells_[i].position & 0xffff) + 1);
    }
    // Padding makes the text rows x widest row cells, however few the records.
    if (rows * width > limits_.maxSheetCells)
        return TooLarge(
            QStringLiteral("the sheet has more than %1 cells").arg(limits_.maxSheetCells));

    // Built into a local list so that records changes only on success.
    QStringList text;
    SheetTextBuilder sheet(separator, text);
    int row = -1;
    for (size_t i = 0; i < cells_.size(); ++i) {
        const Cell& cell = cells_[i];
        if (i + 1 < cells_.size() && cells_[i + 1].position == cell.position)
            continue;
        const int cellRow = static_cast<int>(cell.position >> 16);
        // A new row number opens a record; SheetTextBuilder inserts empty records for any rows
        // skipped in between.
        if (cellRow != row) {
            if (!sheet.BeginRow(cellRow)) {
                error_ = sheet.ErrorText();
                return false;
            }
            row = cellRow;
        }
        if (!sheet.AddCell(static_cast<int>(cell.position & 0xffff), Text(cell, scratch))) {
            error_ = sheet.ErrorText();
            return false;
        }
    }
    if (!sheet.Finish()) {
        error_ = sheet.ErrorText();
        return false;
    }
    records = std::move(text);
    return true;
}

} // namespace

bool ReadXlsSheet(QByteArrayView stream, const XlsWorkbook& book, int sheet,
                  const XlsLimits& limits, QChar separator, QStringList& records, QString& error) {
    records.clear();
    // A sheet index outside book.sheets is reported like a workbook without worksheets.
    if (sheet < 0 || static_cast<size_t>(sheet) >= book.sheets.size()) {
        error = QStringLiteral("The workbook has no worksheet");
        return false;
    }
    SheetReader reader(book, limits, error);
    // Write runs only after Read succeeds.
    return reader.Read(stream, book.sheets[static_cast<size_t>(sheet)].offset) &&
           reader.Write(separator, records);
}

} // namespace ledgrin
