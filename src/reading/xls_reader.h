#pragma once

#include "reading/workbook_reader.h"

namespace ledgrin {

// Excel 97-2003 workbooks (.xls, BIFF5 and BIFF8) through FreeXL. FreeXL does
// not tell which tab the workbook shows, so the first worksheet is read.
class XlsReader : public IWorkbookReader {
public:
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
    QString error_;
};

} // namespace ledgrin
