#pragma once

namespace ledgrin {

// A date-time as statements carry it: whole days since 1899-12-30 plus the time
// of day as the fraction. 0 means "no date".
using TDate = double;

} // namespace ledgrin
