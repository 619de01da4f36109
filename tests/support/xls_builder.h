#pragma once

// Builds small .xls workbooks for tests: BIFF records, a workbook stream made of
// globals and sheets, and the compound document that holds it.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace ledgrin::test {

// Little-endian fields.
QByteArray U8(int value);
QByteArray U16(int value);
QByteArray U32(quint32 value);
QByteArray F64(double value);

// One record: type, length, data.
QByteArray BiffRecord(int type, const QByteArray& data);
// A BIFF8 string: a count of `countBytes` (1 or 2) bytes, the flags, and the
// characters as Latin-1 when they all fit, else as UTF-16.
QByteArray UnicodeString(const QString& text, int countBytes = 2);

// Cell records (row, column, format index, value).
QByteArray NumberCell(int row, int column, double value, int format = 0);
QByteArray RkCell(int row, int column, quint32 rk, int format = 0);
QByteArray LabelCell(int row, int column, const QString& text, int format = 0);
QByteArray LabelSstCell(int row, int column, quint32 index, int format = 0);
QByteArray BoolErrCell(int row, int column, int value, bool error);
// A formula cell with its cached result as the 8 raw bytes of the record.
QByteArray FormulaCell(int row, int column, const QByteArray& result, int format = 0);

// Global records.
QByteArray SharedStrings(const QStringList& strings); // SST, one record
QByteArray FormatRecord(int index, const QString& code);
QByteArray XfRecord(int format);
QByteArray Window1(int activeTab);

struct XlsSheet {
    QString name;
    QByteArray records; // between the sheet's BOF and EOF
    bool worksheet = true;
};

struct XlsBook {
    QByteArray globals; // records after the globals' BOF, before the sheet entries
    std::vector<XlsSheet> sheets;
    int version = 0x0600; // BIFF8; 0x0500 for BIFF5
};

// The workbook stream: globals (BOF, `globals`, BOUNDSHEETs, EOF), then each sheet.
QByteArray WorkbookStream(const XlsBook& book);

struct CompoundStream {
    QString name;
    QByteArray data;
};
// Where a stream's sectors are in the built file, for tests that damage them.
struct CompoundLayout {
    qsizetype fatOffset = 0;           // file offset of the allocation table
    qsizetype directoryOffset = 0;     // of the first directory sector
    std::vector<quint32> firstSectors; // per stream (regular sectors, or mini sectors)
};
// A version 3 compound document of 512-byte sectors. Streams under 4096 bytes go
// into the mini stream, larger ones into sectors of their own.
QByteArray CompoundFile(const std::vector<CompoundStream>& streams,
                        CompoundLayout* layout = nullptr);

// A whole .xls file: the workbook stream of `book` as "Workbook" (BIFF8) or
// "Book" (BIFF5).
QByteArray BuildXls(const XlsBook& book, CompoundLayout* layout = nullptr);

} // namespace ledgrin::test
