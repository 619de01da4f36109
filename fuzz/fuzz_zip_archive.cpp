// Opens arbitrary bytes as a ZIP archive and reads every entry.
#include "zip/zip_archive.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ledgrin::ZipArchive archive;
    if (!archive.OpenBytes(
            QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
        return 0;
    for (const ledgrin::ZipEntry& entry : archive.Entries()) {
        qsizetype total = 0;
        archive.StreamEntry(entry, [&total](const char*, qsizetype n) {
            total += n;
            return true;
        });
    }
    return 0;
}
