// Reads arbitrary workbook parts as the active sheet of a package. The input is
// split at the byte 0x1e into the sheet, the shared strings, the styles and the
// workbook part; an empty workbook part gets a plain default, empty shared strings
// and styles are left out.
#include "reading/xlsx_reader.h"

#include "support/xlsx_builder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> pieces =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
            .split('\x1e');
    ledgrin::test::XlsxParts parts;
    QByteArray* targets[] = {&parts.sheet, &parts.sharedStrings, &parts.styles, &parts.workbook};
    for (qsizetype i = 0; i < pieces.size() && i < 4; ++i)
        *targets[i] = pieces[i];
    ledgrin::XlsxReader reader;
    QStringList records;
    if (reader.OpenBytes(ledgrin::test::BuildXlsx(parts, 0)))
        reader.WriteActiveSheet(QLatin1Char(','), records);
    return 0;
}
