#pragma once

#include "model/text.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <cstring>

namespace ledgrin {

// Text rules of OFX element values. Functions of the form
//   QStringView F(QStringView text, QString& storage)
// return `text` itself when nothing changes and otherwise a view of `storage`,
// which they fill; so the usual, clean value costs no allocation.

// Control characters inside a value (codes below 32, DEL and the C1 range
// U+0080 to U+009F): a line break would end the element early and the others
// are not SGML characters, so values carry a blank in their place.
inline bool IsOFXControl(char16_t c) {
    return c < 32 || (c >= 0x7F && c <= 0x9F);
}

namespace detail {
// Eight UTF-16 units as one value of the compilers' vector extensions, which
// GCC and Clang turn into SSE2 or NEON operations.
using TUnitBlock = std::uint16_t __attribute__((vector_size(16)));
using TByteBlock = std::uint8_t __attribute__((vector_size(8)));
inline constexpr qsizetype kUnitsPerBlock = 8;

inline TUnitBlock LoadUnits(const char16_t* units) {
    TUnitBlock block;
    std::memcpy(&block, units, sizeof block);
    return block;
}
// A lane-wise comparison as a block: all bits set where it holds.
template <typename Mask> TUnitBlock AsUnits(Mask mask) {
    return (TUnitBlock)mask;
}
// Every lane `unit` (comparisons take a block on both sides: Clang 14 fails on
// a block compared with a char16_t).
constexpr TUnitBlock Splat(std::uint16_t unit) {
    return TUnitBlock{unit, unit, unit, unit, unit, unit, unit, unit};
}
inline bool AnyLane(TUnitBlock block) {
    std::uint64_t halves[2];
    std::memcpy(halves, &block, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// Calls put(at) for each whole block of `width` units from the start, then once
// for a block that ends at `n` and overlaps the one before (its units are seen
// twice). `n` is at least `width`.
template <class Put> inline void ForEachBlockToTheEnd(qsizetype n, qsizetype width, Put put) {
    qsizetype i = 0;
    for (; n - i >= width; i += width)
        put(i);
    if (i < n)
        put(n - width);
}

// Whether `blockHit` marks a lane of any block of the text. A block at a time,
// eight units in a few vector operations; the rest of a text of a block or more
// is the block that ends it (units looked at twice change nothing), and a
// shorter text goes unit by unit through `unitHit`.
template <typename BlockHit, typename UnitHit>
bool AnyUnit(QStringView text, BlockHit blockHit, UnitHit unitHit) {
    const char16_t* units = text.utf16();
    const qsizetype n = text.size();
    if (n < kUnitsPerBlock) {
        bool found = false;
        for (qsizetype i = 0; i < n; ++i)
            found |= unitHit(units[i]);
        return found;
    }
    TUnitBlock found{};
    ForEachBlockToTheEnd(n, kUnitsPerBlock,
                         [&](qsizetype at) { found |= blockHit(LoadUnits(units + at)); });
    return AnyLane(found);
}

// Writes the text as bytes when it is all ASCII (false otherwise; what was
// written is then to be dropped). `out` has room for text.size() bytes.
inline bool PutASCIIUnits(char* out, QStringView text) {
    const char16_t* units = text.utf16();
    const qsizetype n = text.size();
    if (n < kUnitsPerBlock) {
        char16_t any = 0;
        for (qsizetype i = 0; i < n; ++i) {
            any |= units[i];
            out[i] = static_cast<char>(units[i]);
        }
        return any < 0x80;
    }
    TUnitBlock any{};
    const auto put = [&](qsizetype at) {
        const TUnitBlock block = LoadUnits(units + at);
        any |= block;
        const TByteBlock bytes = __builtin_convertvector(block, TByteBlock);
        std::memcpy(out + at, &bytes, sizeof bytes);
    };
    ForEachBlockToTheEnd(n, kUnitsPerBlock, put);
    return !AnyLane(any & Splat(0xFF80));
}

// Sixteen units as one value, and the sixteen bytes they are cut to.
using TWideUnitBlock = std::uint16_t __attribute__((vector_size(32)));
using TWideByteBlock = std::uint8_t __attribute__((vector_size(16)));
inline constexpr qsizetype kUnitsPerWideBlock = 16;

// Writes the text's units as bytes (each cut to its low byte) and tells whether
// the text is plain, as IsPlainOFXText does, in the same pass: the units' high
// bits are gathered apart, and the plain test runs on the bytes, sixteen at a
// time. `out` has room for text.size() bytes.
inline bool PutPlainUnits(char* out, QStringView text) {
    const char16_t* units = text.utf16();
    const qsizetype n = text.size();
    if (n < kUnitsPerBlock) {
        bool unplain = false;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = units[i];
            unplain |= char16_t(c - 32) > 94 || c == u'<' || c == u'>' || c == u'&';
            out[i] = static_cast<char>(c);
        }
        return !unplain;
    }
    if (n < kUnitsPerWideBlock) { // two blocks of eight, overlapping
        TUnitBlock unplain{};
        for (const qsizetype at : {qsizetype(0), n - kUnitsPerBlock}) {
            const TUnitBlock c = LoadUnits(units + at);
            unplain |= AsUnits(c - Splat(32) > Splat(94)) | AsUnits(c == Splat(u'<')) |
                       AsUnits(c == Splat(u'>')) | AsUnits(c == Splat(u'&'));
            const TByteBlock bytes = __builtin_convertvector(c, TByteBlock);
            std::memcpy(out + at, &bytes, sizeof bytes);
        }
        return !AnyLane(unplain);
    }
    using TBytes = TWideByteBlock;
    constexpr auto splat = [](std::uint8_t b) {
        return TBytes{b, b, b, b, b, b, b, b, b, b, b, b, b, b, b, b};
    };
    TUnitBlock high{};
    TBytes unplain{};
    const auto put = [&](qsizetype at) {
        TWideUnitBlock c;
        std::memcpy(&c, units + at, sizeof c);
        high |= LoadUnits(units + at) | LoadUnits(units + at + kUnitsPerBlock);
        const TBytes b = __builtin_convertvector(c, TBytes);
        unplain |= (TBytes)(b - splat(32) > splat(94)) | (TBytes)(b == splat('<')) |
                   (TBytes)(b == splat('>')) | (TBytes)(b == splat('&'));
        std::memcpy(out + at, &b, sizeof b);
    };
    ForEachBlockToTheEnd(n, kUnitsPerWideBlock, put);
    return !AnyLane(high & Splat(0xFF80)) && !AnyLane((TUnitBlock)unplain);
}
} // namespace detail

// Printable ASCII without "<", ">" and "&": text that every rule below leaves
// as it is, apart from trimming and cutting.
inline bool IsPlainOFXText(QStringView text) {
    using detail::AsUnits;
    using detail::Splat;
    using detail::TUnitBlock;
    return !detail::AnyUnit(
        text,
        [](TUnitBlock c) {
            return AsUnits(c - Splat(32) > Splat(94)) | AsUnits(c == Splat(u'<')) |
                   AsUnits(c == Splat(u'>')) | AsUnits(c == Splat(u'&'));
        },
        [](char16_t c) { return char16_t(c - 32) > 94 || c == u'<' || c == u'>' || c == u'&'; });
}
// The same, character by character; tests compare the two.
bool IsPlainOFXTextReference(QStringView text);

// Whether every byte of a written document is below 0x80 (then it is the same
// in every output encoding). Looks at 32 bytes per step in a loop of fixed
// length, which the compiler turns into a few vector operations.
inline bool IsASCIIBytes(QByteArrayView bytes) {
    constexpr qsizetype kBlock = 32;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    unsigned char any = 0;
    qsizetype i = 0;
    for (; n - i >= kBlock; i += kBlock)
        for (qsizetype k = 0; k < kBlock; ++k)
            any |= data[i + k];
    for (; i < n; ++i)
        any |= data[i];
    return any < 0x80;
}
// The same, byte by byte; tests compare the two.
bool IsASCIIBytesReference(QByteArrayView bytes);

// Whether the text holds "<", ">" or a control character (which CleanOFXText
// and StripAngleBrackets change), and whether it holds "&", "<" or ">" (which
// EscapeOFXText changes). Many characters per step; the plain versions beside
// them, for tests.
inline bool HoldsAngleOrControl(QStringView text) {
    using detail::AsUnits;
    using detail::Splat;
    using detail::TUnitBlock;
    return detail::AnyUnit(
        text,
        [](TUnitBlock c) {
            return AsUnits(c < Splat(32)) | AsUnits(c - Splat(0x7F) <= Splat(0x9F - 0x7F)) |
                   AsUnits(c == Splat(u'<')) | AsUnits(c == Splat(u'>'));
        },
        [](char16_t c) { return IsOFXControl(c) || c == u'<' || c == u'>'; });
}
bool HoldsAngleOrControlReference(QStringView text);
inline bool HoldsEntityCharacter(QStringView text) {
    using detail::AsUnits;
    using detail::Splat;
    using detail::TUnitBlock;
    return detail::AnyUnit(
        text,
        [](TUnitBlock c) {
            return AsUnits(c == Splat(u'&')) | AsUnits(c == Splat(u'<')) |
                   AsUnits(c == Splat(u'>'));
        },
        [](char16_t c) { return c == u'&' || c == u'<' || c == u'>'; });
}
bool HoldsEntityCharacterReference(QStringView text);

// Removes every "<br>" (any letter case), then every ">", then every "<", and
// turns control characters into blanks.
QStringView CleanOFXText(QStringView text, QString& storage);
QString CleanOFXText(QStringView text);

// Removes every ">" and every "<", and turns control characters into blanks.
QStringView StripAngleBrackets(QStringView text, QString& storage);

// "&" → "&amp;", "<" → "&lt;", ">" → "&gt;", left to right; an inserted entity
// is not scanned again.
QStringView EscapeOFXText(QStringView text, QString& storage);
QString EscapeOFXText(QStringView text);

// 7-bit ASCII under a best-fit rule: an accented Latin letter keeps its base
// letter ("é" → "e", "Ž" → "Z"), a full-width letter or digit and the
// ideographic space their ASCII form ("ＡＢＣ　１" → "ABC 1"), every other
// character outside ASCII becomes
// "?" (one "?" for a character outside the BMP), and every code below 32
// becomes a blank. Never changes ASCII text other than its control codes.
QStringView ReduceToASCII(QStringView text, QString& storage);
QString ReduceToASCII(QStringView text);
// The character ReduceToASCII puts for `c`, a unit from U+0080 on that is not a
// surrogate: a letter, a digit, a blank (the ideographic space) or "?".
char ReducedASCIIOf(char16_t c);

// The first `limit` UTF-16 units of an escaped text, cut shorter where the cut
// would split a surrogate pair or an entity made by EscapeOFXText.
QStringView CutOFXText(QStringView text, qsizetype limit);

} // namespace ledgrin
