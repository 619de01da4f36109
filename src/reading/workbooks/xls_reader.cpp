/*
 * Opens a .xls by loading the whole file, reading its compound document and keeping the workbook
 * stream, whose records ReadXlsWorkbook parses into book_. WriteActiveSheet later reads the chosen
 * sheet's records from that kept stream. Every failure goes through Fail, which leaves the reader
 * closed.
 */
#include "reading/workbooks/xls_reader.h"

#include "reading/workbooks/cfb_document.h"
#include "reading/workbooks/xls_sheet.h"

#include <QFile>

namespace ledgrin {

// Clearing open_ and the stream means a failure in WriteActiveSheet also leaves the reader closed
// until it is opened again.
bool XlsReader::Fail(const QString& text) {
    error_ = text;
    open_ = false;
    stream_.clear();
    return false;
}

bool XlsReader::TooLarge() {
    return Fail(QStringLiteral("The workbook is too large to read: the file holds more than %1")
                    .arg(DescribeBytes(limits_.maxFileBytes)));
}

bool XlsReader::Open(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Cannot read the file: %1").arg(file.errorString()));
    // Checked on the size before readAll, so an oversized file is never loaded; OpenBytes checks
    // again for callers that pass bytes directly.
    if (file.size() > limits_.maxFileBytes)
        return TooLarge();
    return OpenBytes(file.readAll());
}

bool XlsReader::OpenBytes(const QByteArray& bytes) {
    error_.clear();
    open_ = false;
    if (bytes.size() > limits_.maxFileBytes)
        return TooLarge();
    // The document views bytes, which lives until this function returns and so outlasts document.
    CompoundDocument document(bytes, limits_);
    if (!document.Open())
        return Fail(document.ErrorText());
    // Excel keeps a password-protected .xlsx inside a compound document.
    if (document.HasStream(QStringLiteral("EncryptedPackage")))
        return Fail(QStringLiteral("Password-protected workbooks are not supported"));
    // "Workbook" in BIFF8, "Book" in BIFF5.
    const QString name = document.HasStream(QStringLiteral("Workbook")) ? QStringLiteral("Workbook")
                                                                        : QStringLiteral("Book");
    if (!document.HasStream(name))
        return Fail(QStringLiteral("The file holds no Excel workbook"));
    // stream_ is kept because the sheet offsets in book_ point into it.
    if (!document.ReadStream(name, stream_))
        return Fail(document.ErrorText());
    if (!ReadXlsWorkbook(stream_, limits_, book_, error_))
        return Fail(error_);
    open_ = true;
    return true;
}

bool XlsReader::WriteActiveSheet(QChar separator, QStringList& records) {
    records.clear();
    error_.clear();
    if (!open_)
        return Fail(QStringLiteral("The workbook is not open"));
    const int sheet = book_.ActiveWorksheet();
    if (sheet < 0)
        return Fail(QStringLiteral("The workbook has no worksheet"));
    QString error;
    if (!ReadXlsSheet(stream_, book_, sheet, limits_, separator, records, error))
        return Fail(error);
    return true;
}

} // namespace ledgrin
