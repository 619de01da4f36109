// Reads arbitrary bytes as a compound document and its BIFF records, the way a
// .xls workbook is checked before FreeXL opens it.
#include "reading/xls_probe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ledgrin::XlsProbe probe;
    QString error;
    ledgrin::ProbeXlsWorkbook(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
        probe, error);
    return 0;
}
