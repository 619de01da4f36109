#pragma once

#include "reading/workbooks/cell_format.h"
#include "reading/workbooks/workbook_reader.h"
#include "reading/workbooks/xlsx_limits.h"
#include "zip/zip_archive.h"

#include <pugixml.hpp>

#include <vector>

namespace ledgrin {

class SheetTextBuilder;
struct CellAttributes;

// The text of an Office Open XML string with its "_xHHHH_" escapes decoded
// ("_x000D_" is a CR, "_x005F_" an underscore); other text stays as it is.
QString DecodeXlsxEscapes(QStringView text);

// Office Open XML workbooks (.xlsx, .xlsm): the active sheet is the workbook
// view's activeTab, else the first sheet. The sheet and its shared strings are
// read in batches of rows, so a sheet of a million rows needs memory for its text,
// not for its XML tree. Limits: xlsx_limits.h.
class XlsxReader : public IWorkbookReader {
public:
    // How the large parts are read. Batches of rows are the fast path; the
    // whole-part reading builds one tree of the part and is the plain version
    // tests and fuzzing compare the batches with.
    struct Reading {
        size_t batchSize = xlsx::kBatchSize;
        bool wholeParts = false;
    };

    XlsxReader() = default;
    explicit XlsxReader(Reading reading) : reading_(reading) {}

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
    bool AddSharedString(const pugi::xml_node& item);
    bool AddRows(const pugi::xml_node& rows, SheetTextBuilder& sheet);
    // The text of a cell: `text` views a shared string or `scratch`, which is
    // reused from cell to cell.
    bool CellText(const pugi::xml_node& cell, const CellAttributes& attributes, QString& scratch,
                  QStringView& text);
    // Streams a large part through an XmlChildSplitter: `handle` gets each batch
    // of the container's children parsed as an XML fragment.
    template <typename Handle>
    bool StreamChildren(const QString& part, const char* container, Handle handle);
    // The same with the whole part parsed at once: `handle` gets the container.
    template <typename Handle>
    bool ParseWholePart(const QString& part, const char* container, Handle handle);

    Reading reading_;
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
