#pragma once

#include "reading/workbooks/workbook_reader.h"
#include "reading/workbooks/xls_limits.h"
#include "reading/workbooks/xls_workbook.h"

#include <QByteArray>

namespace ledgrin {

// Excel 97-2003 workbooks (.xls: BIFF8, and BIFF5 of Excel 5.0/95) read from the
// "Workbook" or "Book" stream of their compound document. The active sheet is the
// workbook window's current tab, else the first worksheet. Every read is checked
// against the file and the limits; a failure's ErrorText names its cause.
class XlsReader : public IWorkbookReader {
public:
    explicit XlsReader(const XlsLimits& limits = XlsLimits()) : limits_(limits) {}

    bool Open(const QString& path) override;
    // The same over the bytes of a file.
    bool OpenBytes(const QByteArray& bytes);
    bool WriteActiveSheet(QChar separator, QStringList& records) override;
    QString ErrorText() const override { return error_; }

private:
    bool Fail(const QString& text);
    bool TooLarge();

    XlsLimits limits_;
    QByteArray stream_; // the workbook stream
    XlsWorkbook book_;
    bool open_ = false;
    QString error_;
};

} // namespace ledgrin
