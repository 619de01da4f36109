// Arbitrary bytes as an .xlsx file through the workbook reader: the package, its
// relationships and parts, the sheet. Where both the batched and the whole-part
// reading succeed they must give the same rows.
#include "reading/workbooks/xlsx_reader.h"

#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

bool Read(const QByteArray& bytes, ledgrin::XlsxReader::Reading reading, QStringList& records) {
    ledgrin::XlsxReader reader(reading);
    const bool read = reader.OpenBytes(bytes) && reader.WriteActiveSheet(QLatin1Char(','), records);
    // A failure always says why.
    ledgrin::fuzz::check(read || !reader.ErrorText().isEmpty());
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList batched, whole;
    const bool batchedRead = Read(bytes, {64, false}, batched);
    const bool wholeRead = Read(bytes, {64, true}, whole);
    if (batchedRead && wholeRead)
        ledgrin::fuzz::check(batched == whole);
    return 0;
}
