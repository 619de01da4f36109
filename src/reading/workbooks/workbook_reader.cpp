/*
 * Picks a workbook reader by the file's leading signature and turns the active sheet's records
 * into text lines. CreateWorkbookReader only looks at the first bytes and closes the file again;
 * the chosen reader then opens the path itself.
 */
#include "reading/workbooks/workbook_reader.h"

#include "reading/workbooks/xls_reader.h"
#include "reading/workbooks/xlsx_reader.h"

#include <QFile>

namespace ledgrin {

namespace {

const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kCompoundDocumentMagic("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8);

} // namespace

std::unique_ptr<IWorkbookReader> CreateWorkbookReader(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read the file: %1").arg(file.errorString());
        return nullptr;
    }
    // Eight bytes cover both signatures; a file shorter than four bytes matches neither.
    const QByteArray head = file.read(kCompoundDocumentMagic.size());
    if (head.startsWith(kZipMagic))
        return std::make_unique<XlsxReader>();
    if (head.startsWith(kCompoundDocumentMagic))
        return std::make_unique<XlsReader>();
    error = QStringLiteral("The file is not an Excel workbook");
    return nullptr;
}

bool ReadWorkbookLines(const QString& path, QChar separator, QStringList& lines, QString& error) {
    lines.clear();
    error.clear();
    // On failure, error is already set and lines stays empty.
    std::unique_ptr<IWorkbookReader> reader = CreateWorkbookReader(path, error);
    if (!reader)
        return false;
    QStringList records;
    if (!reader->Open(path) || !reader->WriteActiveSheet(separator, records)) {
        error = reader->ErrorText();
        return false;
    }
    // Read back as text lines: CR LF, CR and LF all end a line.
    lines.reserve(records.size());
    for (QString& record : records) {
        if (!record.contains(QLatin1Char('\n')) && !record.contains(QLatin1Char('\r'))) {
            lines.append(std::move(record));
            continue;
        }
        // CR LF becomes one LF first, so it ends one line and not two: "a\r\nb" splits into "a"
        // and "b".
        record.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        record.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        lines.append(record.split(QLatin1Char('\n')));
    }
    return true;
}

} // namespace ledgrin
