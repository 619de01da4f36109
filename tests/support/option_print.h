#pragma once

// Lets GoogleTest print the ids of the session's choices by the texts the
// controls show for them ("YNAB", "Western", "D/M/Y"), with the id beside.

#include "app/input_encoding.h"
#include "app/session_options.h"
#include "writing/ofx_encodings.h"
#include "writing/ofx_targets.h"

#include <ostream>

namespace ledgrin {

inline void PrintTo(TOFXTarget target, std::ostream* os) {
    *os << OFXTargetName(target).toStdString() << " (" << static_cast<int>(target) << ')';
}

inline void PrintTo(TOutputEncoding encoding, std::ostream* os) {
    *os << OFXEncoding(encoding).Name.data() << " (" << static_cast<int>(encoding) << ')';
}

inline void PrintTo(TInputEncoding encoding, std::ostream* os) {
    *os << InputEncodingEntry(encoding).toStdString() << " (" << static_cast<int>(encoding) << ')';
}

inline void PrintTo(TInputDateFormat format, std::ostream* os) {
    *os << InputDateFormatEntry(format).toStdString() << " (" << static_cast<int>(format) << ')';
}

inline void PrintTo(TShowDates display, std::ostream* os) {
    *os << ShowDatesEntry(display).toStdString() << " (" << static_cast<int>(display) << ')';
}

} // namespace ledgrin
