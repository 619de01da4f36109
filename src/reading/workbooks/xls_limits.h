#pragma once

#include <QString>

namespace ledgrin {

// How much of a .xls workbook the reader takes on. Each limit keeps a small or
// damaged file from costing time or memory out of proportion to its size; a real
// bank statement stays far below every one of them.
struct XlsLimits {
    // The whole file is read into memory.
    static constexpr qint64 kMaxFileBytes = 256ll * 1024 * 1024;
    // Sectors of the compound document, and so entries of its allocation table
    // (every sector of a 256 MiB file of 512-byte sectors).
    static constexpr qint64 kMaxSectors = kMaxFileBytes / 512;
    // The workbook stream, where the cells are.
    static constexpr qint64 kMaxStreamBytes = 128ll * 1024 * 1024;
    // Entries of the shared-string table.
    static constexpr qint64 kMaxSharedStrings = 2'000'000;
    // Rows and columns of one sheet: the format's own grid, 65536 x 256.
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxCellsPerRow = 256;
    // Cells of the sheet's text: rows times the widest row, padding included,
    // and cell records read from the sheet.
    static constexpr qint64 kMaxSheetCells = 10'000'000;

    qint64 maxFileBytes = kMaxFileBytes;
    qint64 maxSectors = kMaxSectors;
    qint64 maxStreamBytes = kMaxStreamBytes;
    qint64 maxSharedStrings = kMaxSharedStrings;
    int maxRows = kMaxRows;
    int maxCellsPerRow = kMaxCellsPerRow;
    qint64 maxSheetCells = kMaxSheetCells;
};

// A limit in bytes as a message names it: "128 MiB", or "1000 bytes" when it is
// no whole number of MiB.
inline QString DescribeBytes(qint64 bytes) {
    constexpr qint64 kMiB = 1024 * 1024;
    return bytes % kMiB == 0 ? QStringLiteral("%1 MiB").arg(bytes / kMiB)
                             : QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace ledgrin
