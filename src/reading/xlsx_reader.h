#pragma once

#include "reading/cell_format.h"
#include "reading/workbook_reader.h"
#include "update/zip_archive.h"

#include <pugixml.hpp>

#include <vector>

namespace ledgrin {

class SheetTextBuilder;
struct CellAttributes;

// Office Open XML workbooks (.xlsx, .xlsm): the active sheet is the workbook
// view's activeTab, else the first sheet. The sheet and its shared strings are
// read in batches of rows, so a sheet of a million rows needs memory for its text,
// not for its XML tree.
class XlsxReader : public IWorkbookReader {
public:
    bool Open(const QString& path) override;
    // The same over a package held in memory.
    bool OpenBytes(const QByteArray& bytes);
    bool WriteActiveSheet(QChar separator, QStringList& records) override;
    QString ErrorText() const override { return error_; }

private:
    bool Fail(const QString& text);
    bool ReadPackage();
    bool ReadWorkbook();
    bool ReadStyles();
    bool ReadSharedStrings();
    bool AddRows(const pugi::xml_document& rows, SheetTextBuilder& sheet);
    // The text of a cell: `text` views a shared string or `scratch`, which is
    // reused from cell to cell.
    bool CellText(const pugi::xml_node& cell, const CellAttributes& attributes, QString& scratch,
                  QStringView& text);
    // Streams a large part through an XmlChildSplitter: `handle` gets each batch
    // of the container's children parsed as an XML fragment.
    template <typename Handle>
    bool StreamChildren(const QString& part, const char* container, Handle handle);

    ZipArchive zip_;
    QString workbookPart_;
    QString sheetPart_;
    QString sharedStringsPart_;
    QString stylesPart_;
    bool date1904_ = false;
    std::vector<CellNumberKind> styleKinds_; // per cell format (the cell's s index)
    std::vector<QString> sharedStrings_;
    QString error_;
};

} // namespace ledgrin
