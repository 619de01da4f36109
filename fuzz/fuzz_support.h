#pragma once

// What the fuzz targets share: a check that stops the run, and the cell text the
// input bytes stand for.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace ledgrin::fuzz {

// A broken promise ends the run, so libFuzzer keeps the input.
inline void check(bool condition) {
    if (!condition)
        std::abort();
}

// The cell as raw UTF-16 units (lone surrogates included) or as UTF-8.
inline QString cellText(const uint8_t* data, size_t size, bool rawUtf16) {
    if (rawUtf16)
        return QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace ledgrin::fuzz
