#include "writing/ofx_value.h"

#include "writing/ofx_text.h"

#include <QByteArray>

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ledgrin {

namespace {

// Printable ASCII other than "<", ">" and "&": a character every rule leaves
// as it is.
constexpr bool IsPlainUnit(char16_t u) {
    return u >= 32 && u <= 126 && u != u'<' && u != u'>' && u != u'&';
}

// The byte a character other than a plain one is written as under
// ReducedToASCII; 0 when the text needs the general rules: a control
// character, markup, a surrogate, or a character whose ASCII form is a blank
// (trimming would then see a blank the text does not hold).
char ReducedByte(char16_t u) {
    if (u < 0xA0 || QChar::isSurrogate(u))
        return 0;
    // The Latin-1 letters of European statements, looked up once.
    static const std::array<char, 256> latin1 = [] {
        std::array<char, 256> table{};
        for (char16_t c = 0xA0; c <= 0xFF; ++c)
            table[c] = ReducedASCIIOf(c);
        return table;
    }();
    const char reduced = u <= 0xFF ? latin1[u] : ReducedASCIIOf(u);
    return reduced == ' ' ? 0 : reduced;
}

// Whether a character other than a plain one can be written as UTF-8 as it
// is: from U+00A0 on and not a surrogate.
bool IsUTF8Unit(char16_t u) {
    return u >= 0xA0 && !QChar::isSurrogate(u);
}

#if defined(__SSE2__)
// The lanes of a block of bytes that are not plain, all bits set. With a bias
// of 96 the plain range 32..126 becomes -128..-34 as signed bytes, so one
// signed comparison finds every byte outside it.
__m128i NotPlainBytes(__m128i bytes) {
    const __m128i shifted = _mm_add_epi8(bytes, _mm_set1_epi8(96));
    __m128i bad = _mm_cmpgt_epi8(shifted, _mm_set1_epi8(-34));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('>')));
    return _mm_or_si128(bad, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('&')));
}
__m128i Load16(const void* at) {
    return _mm_loadu_si128(static_cast<const __m128i*>(at));
}
__m128i Load8(const void* at) {
    return _mm_loadl_epi64(static_cast<const __m128i*>(at));
}
#endif

// Writes each unit as a byte: a plain unit as itself, any other as a byte that
// is not plain (so that it can be found again). True when a unit is not plain.
// `out` has room for n + 16 bytes.
bool NarrowUnits(const char16_t* units, qsizetype n, char* out) {
    qsizetype i = 0;
#if defined(__SSE2__)
    // Saturating to bytes keeps every unit above 0xFF (0xFF) and from 0x8000
    // on (0x00) outside the plain range.
    if (n >= 16) {
        __m128i bad = _mm_setzero_si128();
        const auto step = [&](qsizetype at) {
            const __m128i bytes = _mm_packus_epi16(Load16(units + at), Load16(units + at + 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), bytes);
            bad = _mm_or_si128(bad, NotPlainBytes(bytes));
        };
        for (; n - i >= 16; i += 16)
            step(i);
        if (i < n)
            step(n - 16); // the same units again where the blocks overlap
        return _mm_movemask_epi8(bad) != 0;
    }
    if (n >= 8) {
        __m128i bad = _mm_setzero_si128();
        for (const qsizetype at : {qsizetype(0), n - 8}) {
            const __m128i wide = Load16(units + at);
            const __m128i bytes = _mm_packus_epi16(wide, wide);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), bytes);
            bad = _mm_or_si128(bad, NotPlainBytes(bytes));
        }
        return (_mm_movemask_epi8(bad) & 0xFF) != 0;
    }
#endif
    bool special = false;
    for (; i < n; ++i) {
        const char16_t u = units[i];
        const bool plain = IsPlainUnit(u);
        special |= !plain;
        out[i] = plain ? static_cast<char>(u) : '\0';
    }
    return special;
}

// Whether a byte of the Latin-1 text is not plain.
bool HoldsSpecialBytes(const unsigned char* bytes, qsizetype n) {
    qsizetype i = 0;
#if defined(__SSE2__)
    if (n >= 16) {
        __m128i bad = _mm_setzero_si128();
        for (; n - i >= 16; i += 16)
            bad = _mm_or_si128(bad, NotPlainBytes(Load16(bytes + i)));
        if (i < n)
            bad = _mm_or_si128(bad, NotPlainBytes(Load16(bytes + n - 16)));
        return _mm_movemask_epi8(bad) != 0;
    }
    if (n >= 8) {
        const __m128i bad =
            _mm_or_si128(NotPlainBytes(Load8(bytes)), NotPlainBytes(Load8(bytes + n - 8)));
        return (_mm_movemask_epi8(bad) & 0xFF) != 0;
    }
#endif
    bool special = false;
    for (; i < n; ++i)
        special |= !IsPlainUnit(bytes[i]);
    return special;
}

// Replaces each byte of out[0, n) that is not plain by the reduced form of the
// text's unit at that place; false when one has none.
bool ReduceSpecialBytes(TOFXTextUnits text, char* out, qsizetype n) {
    const auto patch = [&](qsizetype at) {
        const char reduced = ReducedByte(text.At(at));
        out[at] = reduced;
        return reduced != 0;
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    // The bytes found in a block whose end overlaps the next are already
    // patched (plain) when that block is looked at.
    for (; i < n; i += 16) {
        const qsizetype at = n - i >= 16 ? i : (n >= 16 ? n - 16 : -1);
        if (at < 0)
            break;
        unsigned mask = unsigned(_mm_movemask_epi8(NotPlainBytes(Load16(out + at))));
        while (mask != 0) {
            if (!patch(at + __builtin_ctz(mask)))
                return false;
            mask &= mask - 1;
        }
    }
#endif
    for (; i < n; ++i) {
        if (!IsPlainUnit(static_cast<unsigned char>(out[i])) && !patch(i))
            return false;
    }
    return true;
}

// Copies n bytes in a few moves of fixed length, reading and writing nothing
// outside the n bytes.
void CopyBytes(char* out, const char* in, qsizetype n) {
    if (n >= 16) {
        for (qsizetype i = 0; i + 16 <= n; i += 16)
            std::memcpy(out + i, in + i, 16);
        std::memcpy(out + n - 16, in + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(out, in, 8);
        std::memcpy(out + n - 8, in + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(out, in, 4);
        std::memcpy(out + n - 4, in + n - 4, 4);
    } else {
        for (qsizetype i = 0; i < n; ++i)
            out[i] = in[i];
    }
}

// The UTF-8 bytes of a unit that is not a surrogate.
char* PutUTF8(char* out, char16_t u) {
    if (u < 0x80) {
        *out++ = static_cast<char>(u);
    } else if (u < 0x800) {
        *out++ = static_cast<char>(0xC0 | (u >> 6));
        *out++ = static_cast<char>(0x80 | (u & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | (u >> 12));
        *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

// [first, last) of the text trimmed of blanks, cut to limit characters and
// trimmed again; `blank` tells whether a character is a blank.
template <typename IsBlank>
void TrimmedRange(qsizetype n, qsizetype limit, IsBlank blank, qsizetype& first, qsizetype& last) {
    first = 0;
    last = n;
    while (first < last && blank(first))
        ++first;
    while (last > first && blank(last - 1))
        --last;
    if (last - first > limit)
        last = first + limit;
    while (last > first && blank(last - 1))
        --last;
}

} // namespace

void TOFXQuickValue::TakeTrimmed(const char* bytes, qsizetype size, qsizetype limit) {
    qsizetype first, last;
    TrimmedRange(
        size, limit, [&](qsizetype i) { return bytes[i] == ' '; }, first, last);
    FBytes = bytes + first;
    FSize = FUnits = last - first;
}

bool TOFXQuickValue::Read(TOFXTextUnits text, qsizetype limit, TOFXValueCharset charset) {
    Q_ASSERT(limit >= 0 && limit <= kMostUnits);
    if (text.Size > kWholeUnits)
        return ReadLong(text, limit, charset);
    return ReadWhole(text, limit, charset);
}

bool TOFXQuickValue::ReadWhole(TOFXTextUnits text, qsizetype limit, TOFXValueCharset charset) {
    const qsizetype n = text.Size;
    const bool special = text.Latin1 != nullptr ? HoldsSpecialBytes(text.Latin1, n)
                                                : NarrowUnits(text.Utf16, n, FBuffer);
    if (!special) { // plain ASCII: the bytes are the units
        TakeTrimmed(text.Latin1 != nullptr ? reinterpret_cast<const char*>(text.Latin1) : FBuffer,
                    n, limit);
        return true;
    }
    switch (charset) {
    case TOFXValueCharset::ASCIIOnly:
        return false;
    case TOFXValueCharset::UTF8:
        return EncodeUTF8(text, limit);
    case TOFXValueCharset::ReducedToASCII:
        // One byte a character, as in the plain case; only the places of the
        // characters outside it change. None of them becomes a blank, so the
        // bytes trim and cut as the characters do.
        if (text.Latin1 != nullptr)
            CopyBytes(FBuffer, reinterpret_cast<const char*>(text.Latin1), n);
        if (!ReduceSpecialBytes(text, FBuffer, n))
            return false;
        TakeTrimmed(FBuffer, n, limit);
        return true;
    }
    return false;
}

bool TOFXQuickValue::EncodeUTF8(TOFXTextUnits text, qsizetype limit) {
    const qsizetype n = text.Size;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.At(i);
        if (!IsPlainUnit(u) && !IsUTF8Unit(u))
            return false;
    }
    qsizetype first, last;
    TrimmedRange(
        n, limit, [&](qsizetype i) { return text.At(i) == u' '; }, first, last);
    char* out = FBuffer;
    for (qsizetype i = first; i < last; ++i)
        out = PutUTF8(out, text.At(i));
    FBytes = FBuffer;
    FSize = out - FBuffer;
    FUnits = last - first;
    return true;
}

bool TOFXQuickValue::ReadLong(TOFXTextUnits text, qsizetype limit, TOFXValueCharset charset) {
    const qsizetype n = text.Size;
    // Long texts are rare: only plain ones go the quick way.
    if (text.Latin1 != nullptr) {
        if (HoldsSpecialBytes(text.Latin1, n))
            return false;
        TakeTrimmed(reinterpret_cast<const char*>(text.Latin1), n, limit);
        return true;
    }
    Q_UNUSED(charset);
    const QStringView units(text.Utf16, n);
    if (!IsPlainOFXText(units))
        return false;
    qsizetype first, last;
    TrimmedRange(
        n, limit, [&](qsizetype i) { return units[i] == u' '; }, first, last);
    NarrowUnits(text.Utf16 + first, last - first, FBuffer);
    FBytes = FBuffer;
    FSize = FUnits = last - first;
    return true;
}

QByteArrayView TOFXQuickValue::Utf8OfFirst(qsizetype units) const {
    if (IsASCII())
        return QByteArrayView(FBytes, qMin(units, FSize));
    qsizetype end = 0;
    for (qsizetype seen = 0; end < FSize; ++end) {
        const bool lead = (static_cast<unsigned char>(FBytes[end]) & 0xC0) != 0x80;
        if (lead && seen++ == units)
            break;
    }
    return QByteArrayView(FBytes, end);
}

char* TOFXQuickValue::Put(char* out) const {
    CopyBytes(out, FBytes, FSize);
    return out + FSize;
}

bool ReadOFXQuickValueReference(QStringView text, qsizetype limit, TOFXValueCharset charset,
                                QByteArray& bytes) {
    bytes.clear();
    // A long text goes the quick way only when it is plain.
    if (text.size() > TOFXQuickValue::kWholeUnits && !IsPlainOFXTextReference(text))
        return false;
    QString value;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (IsPlainUnit(u)) {
            value.append(c);
        } else if (charset == TOFXValueCharset::ReducedToASCII && ReducedByte(u) != 0) {
            value.append(QLatin1Char(ReducedByte(u)));
        } else if (charset == TOFXValueCharset::UTF8 && IsUTF8Unit(u)) {
            value.append(c);
        } else {
            return false;
        }
    }
    while (value.startsWith(u' '))
        value.remove(0, 1);
    while (value.endsWith(u' '))
        value.chop(1);
    value.truncate(limit);
    while (value.endsWith(u' '))
        value.chop(1);
    bytes = value.toUtf8();
    return true;
}

} // namespace ledgrin
