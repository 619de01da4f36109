#pragma once
// The limits a written transaction keeps, shared by the writer and its plain
// reference so the two cannot drift apart.
#include <QtGlobal>

namespace ledgrin::transaction_limits {

// OFX limits of the element values the source fills.
inline constexpr qsizetype kMemoLimit = 255;
inline constexpr qsizetype kFitidLimit = 255;
inline constexpr qsizetype kRefnumLimit = 32;
inline constexpr qsizetype kCheckNumLimit = 12;
// Characters of the name that go into a deterministic reference.
inline constexpr qsizetype kReferenceNameLength = 30;
// Split parts of split parts are written too, to this depth (a guard against a
// cycle of parts).
inline constexpr int kMaxSplitDepth = 8;

} // namespace ledgrin::transaction_limits
