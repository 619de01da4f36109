// Reads arbitrary workbook parts as the active sheet of a package, in batches and
// as whole parts, and checks that both readings give the same rows. The input is
// split at the byte 0x1e into the sheet, the shared strings, the styles, the
// workbook part and a mode; an empty workbook part gets a plain default, empty
// shared strings and styles are left out. The mode (else the input's size) picks
// the batch size, so small inputs reach every batch boundary, and for one input
// in 32 repeats the sheet's rows past 1 MiB, where the real batch size applies.
#include "reading/workbooks/xlsx_reader.h"

#include "fuzz_support.h"
#include "support/xlsx_builder.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr size_t kBatchSizes[] = {1, 2, 7, 64, 500, 4096, 65536, ledgrin::xlsx::kBatchSize};
// Past the real batch size, so rows cross a batch boundary and the container ends.
constexpr qsizetype kExpandedRows = 3 * 512 * 1024;

// The sheet with the text between <sheetData> and </sheetData> repeated to
// several MiB; unchanged when it has no such text.
QByteArray Expanded(const QByteArray& sheet) {
    const QByteArray open = "<sheetData>", close = "</sheetData>";
    const qsizetype start = sheet.indexOf(open);
    const qsizetype end = start < 0 ? -1 : sheet.indexOf(close, start);
    if (end < 0 || end == start + open.size())
        return sheet;
    const QByteArray rows = sheet.mid(start + open.size(), end - start - open.size());
    return sheet.left(start + open.size()) + rows.repeated(kExpandedRows / rows.size() + 1) +
           sheet.mid(end);
}

bool Read(const QByteArray& book, ledgrin::XlsxReader::Reading reading, QStringList& records) {
    ledgrin::XlsxReader reader(reading);
    return reader.OpenBytes(book) && reader.WriteActiveSheet(QLatin1Char(','), records);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> pieces =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
            .split('\x1e');
    ledgrin::test::XlsxParts parts;
    QByteArray* targets[] = {&parts.sheet, &parts.sharedStrings, &parts.styles, &parts.workbook};
    for (qsizetype i = 0; i < pieces.size() && i < 4; ++i)
        *targets[i] = pieces[i];
    const unsigned mode = pieces.size() > 4 && !pieces[4].isEmpty()
                              ? static_cast<unsigned char>(pieces[4][0])
                              : static_cast<unsigned>(size % 256);
    size_t batchSize = kBatchSizes[mode % std::size(kBatchSizes)];
    if ((mode & 0xf8) == 0xf8) { // seldom: each such input costs a sheet of MiB
        parts.sheet = Expanded(parts.sheet);
        batchSize = ledgrin::xlsx::kBatchSize;
    }
    const QByteArray book = ledgrin::test::BuildXlsx(parts, 0);

    QStringList batched, whole;
    const bool batchedRead = Read(book, {batchSize, false}, batched);
    const bool wholeRead = Read(book, {batchSize, true}, whole);
    if (batchedRead && wholeRead)
        ledgrin::fuzz::check(batched == whole);
    return 0;
}
