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
// Blocks of bytes looked at for bytes that are not plain: the smallest and the
// largest byte seen so far and the markup bytes found, gathered over the
// blocks and judged once at the end (fewer steps a block than judging each).
class TPlainBytesCheck {
public:
    void Add(__m128i bytes) {
        FLowest = _mm_min_epu8(FLowest, bytes);
        FHighest = _mm_max_epu8(FHighest, bytes);
        // "<" (0x3C) and ">" (0x3E) are the bytes that become ">" with bit 1 set.
        const __m128i angle =
            _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(2)), _mm_set1_epi8('>'));
        FMarkup = _mm_or_si128(FMarkup, angle);
        FMarkup = _mm_or_si128(FMarkup, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('&')));
    }
    // Whether a byte was below 32, above 126 or markup.
    bool FoundNonPlain() const {
        const __m128i below = _mm_subs_epu8(_mm_set1_epi8(32), FLowest);
        const __m128i above = _mm_subs_epu8(FHighest, _mm_set1_epi8(126));
        const __m128i bad = _mm_or_si128(_mm_or_si128(below, above), FMarkup);
        return _mm_movemask_epi8(_mm_cmpeq_epi8(bad, _mm_setzero_si128())) != 0xFFFF;
    }

private:
    __m128i FLowest = _mm_set1_epi8(char(0xFF));
    __m128i FHighest = _mm_setzero_si128();
    __m128i FMarkup = _mm_setzero_si128();
};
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

} // namespace

namespace detail {

bool NarrowOFXUnits(const char16_t* units, qsizetype n, char* out) {
    qsizetype i = 0;
#if defined(__SSE2__)
    // Saturating to bytes keeps every unit above 0xFF (0xFF) and from 0x8000
    // on (0x00) outside the plain range.
    if (n >= 16) {
        TPlainBytesCheck check;
        for (; n - i >= 16; i += 16) {
            const __m128i bytes = _mm_packus_epi16(Load16(units + i), Load16(units + i + 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
            check.Add(bytes);
        }
        if (i < n) { // the same units again where the blocks overlap
            const __m128i bytes = _mm_packus_epi16(Load16(units + n - 16), Load16(units + n - 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 16), bytes);
            check.Add(bytes);
        }
        return check.FoundNonPlain();
    }
    if (n >= 8) {
        const __m128i head = Load16(units);
        const __m128i tail = Load16(units + n - 8);
        const __m128i bytes = _mm_packus_epi16(head, tail); // head's 8 bytes, then tail's
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n - 8), _mm_srli_si128(bytes, 8));
        TPlainBytesCheck check;
        check.Add(bytes);
        return check.FoundNonPlain();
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

bool HoldsNonPlainBytes(const char* bytes, qsizetype n) {
    qsizetype i = 0;
#if defined(__SSE2__)
    if (n >= 16) {
        TPlainBytesCheck check;
        for (; n - i >= 16; i += 16)
            check.Add(Load16(bytes + i));
        if (i < n)
            check.Add(Load16(bytes + n - 16));
        return check.FoundNonPlain();
    }
    if (n >= 8) {
        TPlainBytesCheck check;
        check.Add(_mm_unpacklo_epi64(Load8(bytes), Load8(bytes + n - 8)));
        return check.FoundNonPlain();
    }
#endif
    bool special = false;
    for (; i < n; ++i)
        special |= !IsPlainUnit(static_cast<unsigned char>(bytes[i]));
    return special;
}

} // namespace detail

namespace {

// Replaces each byte of out[0, n) that is not plain by the reduced form of the
// text's unit at that place; false when one has none.
bool ReduceSpecialBytes(TTextView text, char* out, qsizetype n) {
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

void TOFXQuickValue::Trim(qsizetype limit) {
    qsizetype first, last;
    const char* bytes = FBytes;
    TrimmedRange(
        FSize, limit, [&](qsizetype i) { return bytes[i] == ' '; }, first, last);
    FBytes = bytes + first;
    FSize = FUnits = last - first;
}

bool TOFXQuickValue::ReadSpecial(TTextView text, qsizetype limit, TOFXValueCharset charset) {
    const qsizetype n = text.size;
    switch (charset) {
    case TOFXValueCharset::ASCIIOnly:
        return false;
    case TOFXValueCharset::UTF8:
        return EncodeUTF8(text, limit);
    case TOFXValueCharset::ReducedToASCII:
        // One byte a character, as in the plain case; only the places of the
        // characters outside it change. None of them becomes a blank, so the
        // bytes trim and cut as the characters do.
        if (text.latin1 != nullptr)
            detail::CopyValueBytes(FBuffer, text.latin1, n);
        if (!ReduceSpecialBytes(text, FBuffer, n))
            return false;
        TakeTrimmed(FBuffer, n, limit);
        return true;
    }
    return false;
}

bool TOFXQuickValue::EncodeUTF8(TTextView text, qsizetype limit) {
    const qsizetype n = text.size;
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

bool TOFXQuickValue::ReadLong(TTextView text, qsizetype limit, TOFXValueCharset charset) {
    const qsizetype n = text.size;
    // Long texts are rare: only plain ones go the quick way.
    if (text.latin1 != nullptr) {
        if (detail::HoldsNonPlainBytes(text.latin1, n))
            return false;
        TakeTrimmed(text.latin1, n, limit);
        return true;
    }
    Q_UNUSED(charset);
    const QStringView units(text.utf16, n);
    if (!IsPlainOFXText(units))
        return false;
    qsizetype first, last;
    TrimmedRange(
        n, limit, [&](qsizetype i) { return units[i] == u' '; }, first, last);
    detail::NarrowOFXUnits(text.utf16 + first, last - first, FBuffer);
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

bool TOFXValueCache::ReadAndKeep(const QString& text, TOFXQuickValue& value, TEntry& entry) {
    const TTextView units = {nullptr, reinterpret_cast<const char16_t*>(text.constData()),
                             text.size()};
    if (!value.Read(units, FLimit, FCharset))
        return false;
    if (value.Bytes() <= kBytes) {
        entry.Text = text;
        entry.Size = value.Bytes();
        entry.Units = value.Units();
        detail::CopyValueBytes(entry.Bytes, value.Utf8().data(), entry.Size);
    }
    return true;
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
