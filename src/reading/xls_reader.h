#pragma once

#include "reading/workbook_reader.h"

namespace ledgrin {

// Excel 97-2003 workbooks (.xls, BIFF5 and BIFF8) through FreeXL. The active
// sheet is the workbook window's current tab, else the first worksheet; FreeXL
// tells neither, so XlsProbe reads them, and refuses first a workbook whose sheets
// claim more cells than FreeXL should allocate.
class XlsReader : public IWorkbookReader {
public:
    // About 16 bytes each in FreeXL: one sheet of the full 65536 x 256 fits.
    static constexpr quint64 kMaxClaimedCells = 20'000'000;
    static constexpr qint64 kMaxFileSize = 256ll * 1024 * 1024;

    XlsReader() = default;
    ~XlsReader() override;
    XlsReader(const XlsReader&) = delete;
    XlsReader& operator=(const XlsReader&) = delete;

    bool Open(const QString& path) override;
    bool WriteActiveSheet(QChar separator, QStringList& records) override;
    QString ErrorText() const override { return error_; }

private:
    bool Fail(const QString& text);
    void Close();

    const void* handle_ = nullptr;
    QString activeName_; // the active tab's name; empty for the first worksheet
    QString error_;
};

} // namespace ledgrin
