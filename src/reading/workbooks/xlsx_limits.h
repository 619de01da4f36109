#pragma once

#include <QtGlobal>

#include <cstddef>

// The limits of the .xlsx reader, in one place. Each lies far above what a real
// statement workbook needs; each stops a small crafted package from growing into
// gigabytes of memory or minutes of work, and its message names it.
//
// Limits stated elsewhere apply as well:
// - ZipArchive (zip/zip_archive.h): entries in the archive, size and
//   compression ratio of one entry, size of the central directory;
// - SheetTextBuilder (reading/workbooks/sheet_text.h): rows, columns (so cells per row) and
//   characters of the sheet's text.
namespace ledgrin::xlsx {

// Rows and shared strings are parsed in batches of about this many bytes.
constexpr size_t kBatchSize = 1024 * 1024;

// One piece of markup: a start or end tag with its attributes, a comment, a
// CDATA section, a processing instruction.
constexpr size_t kMaxMarkupSize = 1024 * 1024;
// One child of a streamed container: a <row> with its cells, an <si> string.
constexpr size_t kMaxChildSize = 16 * 1024 * 1024;
// Elements inside one such child (a row of 16384 rich-text cells needs far fewer).
constexpr int kMaxChildElements = 1024 * 1024;
// Nesting of elements in any part (a sheet's cell text sits at depth 7).
constexpr int kMaxDepth = 64;

// Strings in the shared string table, two for every row a sheet can have (their
// text is bounded by the size of the part, ZipArchive::kMaxEntrySize).
constexpr qsizetype kMaxSharedStrings = 2 * 1024 * 1024;

// Small parts (workbook, relationships, styles) are parsed whole: their size, and
// the markup characters ('<') they may hold, which bounds the nodes of their tree.
constexpr qsizetype kMaxSmallPartSize = 32 * 1024 * 1024;
constexpr qsizetype kMaxSmallPartMarkup = 1024 * 1024;

} // namespace ledgrin::xlsx
