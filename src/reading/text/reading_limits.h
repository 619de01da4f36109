#pragma once

#include <QtGlobal>

namespace ledgrin {

// Limits on what the statement readers look at in one line. Statements have a
// few dozen columns; a line of millions of cells (a file without line breaks,
// a hostile file) must cost no more than an ordinary wide line.

// Cells of a line that separator detection and column recognition look at: a
// line is recognised from its first cells only.
inline constexpr qsizetype kMaxRecognitionCells = 1000;

// Columns a statement can have: cells after this many in a line have no column
// name and are not read.
inline constexpr qsizetype kMaxStatementColumns = 10000;

} // namespace ledgrin
