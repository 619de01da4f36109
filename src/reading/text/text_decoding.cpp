#include "reading/text/text_decoding.h"

#include "model/codepage.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ledgrin {

namespace {

// A line of 399 characters or more as the only line (its text with CR LF is
// longer than 400 characters): the line ends were probably not found.
constexpr qsizetype SuspiciousSingleLineLength = 399;

const char* CodePageOf(TInputEncoding encoding) {
    switch (encoding) {
    case TInputEncoding::Polish:
        return "windows-1250";
    case TInputEncoding::Hebrew:
        return "windows-1255";
    case TInputEncoding::Japanese:
        return "windows-932";
    default:
        return kAnsiCharset;
    }
}

} // namespace

namespace {

// Sixteen bytes as one value of the compilers' vector extensions (SSE2 or NEON).
using TByteBlock = std::uint8_t __attribute__((vector_size(16)));
constexpr qsizetype kBlockBytes = 16;

TByteBlock LoadBytes(const char* p) {
    TByteBlock block;
    std::memcpy(&block, p, sizeof block);
    return block;
}
constexpr TByteBlock Splat(std::uint8_t b) {
    return TByteBlock{b, b, b, b, b, b, b, b, b, b, b, b, b, b, b, b};
}
// The index of the first lane whose bytes are all set, or kBlockBytes.
qsizetype FirstSetLane(TByteBlock mask) {
    std::uint64_t halves[2];
    std::memcpy(halves, &mask, sizeof halves);
    if (halves[0] != 0)
        return std::countr_zero(halves[0]) / 8;
    if (halves[1] != 0)
        return 8 + std::countr_zero(halves[1]) / 8;
    return kBlockBytes;
}

} // namespace

const char* FindLineEnd(const char* p, const char* end, TLineBreaks breaks) {
    if (breaks == TLineBreaks::LfOnly) {
        if (p == end) // an empty view may hold no buffer at all: memchr must not see its null
            return end;
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        return lf != nullptr ? lf : end;
    }
    for (; end - p >= kBlockBytes; p += kBlockBytes) {
        const TByteBlock block = LoadBytes(p);
        const TByteBlock hit =
            (TByteBlock)(block == Splat('\n')) | (TByteBlock)(block == Splat('\r'));
        if (const qsizetype lane = FirstSetLane(hit); lane < kBlockBytes)
            return p + lane;
    }
    for (; p < end; ++p) {
        if (*p == '\n' || *p == '\r')
            return p;
    }
    return end;
}

const char* FindLineEndReference(const char* p, const char* end, TLineBreaks breaks) {
    for (; p < end; ++p) {
        if (*p == '\n' || (*p == '\r' && breaks == TLineBreaks::Any))
            return p;
    }
    return end;
}

qsizetype CountLineFeeds(QByteArrayView bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    qsizetype count = 0;
    while (end - p >= kBlockBytes) {
        // Up to 255 blocks are counted lane by lane before the lanes are added.
        TByteBlock lanes{};
        for (int blocks = 0; blocks < 255 && end - p >= kBlockBytes; ++blocks, p += kBlockBytes)
            lanes -= (TByteBlock)(LoadBytes(p) == Splat('\n'));
        for (int k = 0; k < kBlockBytes; ++k)
            count += lanes[k];
    }
    for (; p < end; ++p)
        count += *p == '\n';
    return count;
}

void ForEachTextLine(QStringView text, TLineBreaks breaks,
                     const std::function<void(QStringView)>& line, qsizetype maxLines) {
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype count = 0; start < n && count != maxLines; ++count) {
        // The library's search for a line feed is quick; a CR before it ends the line.
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = n;
        if (breaks == TLineBreaks::Any) {
            const qsizetype cr = text.sliced(start, end - start).indexOf(QLatin1Char('\r'));
            if (cr >= 0)
                end = start + cr;
        }
        line(text.sliced(start, end - start));
        if (end < n && text[end] == QLatin1Char('\r'))
            ++end;
        if (end < n && text[end] == QLatin1Char('\n'))
            ++end;
        start = end;
    }
}

QString Utf8LineText(QByteArrayView line) {
    if (line.size() >= 3 && std::memcmp(line.data(), "\xEF\xBB\xBF", 3) == 0)
        return QChar(0xFEFF) + QString::fromUtf8(line.sliced(3));
    return QString::fromUtf8(line);
}

namespace {

// What a look at the bytes has already shown.
enum class TKnownBytes { Unknown, Ascii, ValidUtf8 };

// The reading of bytes in charset: ASCII bytes in a charset that reads them as
// themselves, and valid UTF-8, are kept as bytes and split as bytes; anything
// else is decoded whole.
TTextReading ReadingOf(QByteArrayView bytes, const char* charset, TLineBreaks breaks,
                       TKnownBytes known = TKnownBytes::Unknown) {
    TTextReading reading;
    reading.Breaks = breaks;
    const bool ascii =
        known == TKnownBytes::Ascii || (known == TKnownBytes::Unknown && IsAsciiBytes(bytes));
    if ((ascii && ReadsAsciiAsItself(charset)) ||
        (std::strcmp(charset, "UTF-8") == 0 &&
         (known == TKnownBytes::ValidUtf8 ||
          (known == TKnownBytes::Unknown && IsValidUtf8(bytes))))) {
        reading.Utf8Bytes = true;
        reading.Bytes = bytes;
    } else {
        reading.Text = DecodeText(bytes, charset);
    }
    return reading;
}

TTextReading SkippingMark(QByteArrayView bytes, ByteOrderMark expected, const char* charset) {
    const qsizetype skip =
        DetectByteOrderMark(bytes) == expected ? ByteOrderMarkLength(expected) : 0;
    return ReadingOf(bytes.sliced(skip), charset, TLineBreaks::Any);
}

// A "©" read from byte A9 right behind a lead byte of a two-byte UTF-8
// sequence (C2..DF): "é" is C3 A9 and reads as "Ã©" in Windows-1252. A "©" of
// a genuine Windows-1252 text stands behind other bytes.
bool ShowsMisreadUtf8(const QByteArray& bytes) {
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    for (const char* p = begin + 1; p < end; ++p) {
        p = static_cast<const char*>(std::memchr(p, 0xA9, std::size_t(end - p)));
        if (p == nullptr)
            return false;
        const auto lead = static_cast<unsigned char>(p[-1]);
        if (lead >= 0xC2 && lead <= 0xDF)
            return true;
    }
    return false;
}

// Steps 1 to 3 of "[auto]": the charset, the bytes of a byte-order mark and
// what the look at the bytes has shown about those behind the mark.
struct TAutoReading {
    const char* Charset;
    qsizetype MarkLength = 0;
    TKnownBytes Known = TKnownBytes::Unknown;
};

TAutoReading ChooseAutoReading(const QByteArray& bytes, TKnownBytes known) {
    if (known == TKnownBytes::Ascii) // no mark, no multi-byte sequence, no "©"
        return {kAnsiCharset, 0, known};
    const ByteOrderMark mark = DetectByteOrderMark(bytes);
    if (mark != ByteOrderMark::None)
        return {ByteOrderMarkCharset(mark), ByteOrderMarkLength(mark)};
    const Utf8Facts facts = InspectUtf8(bytes);
    // Valid UTF-8 without a multi-byte sequence is ASCII.
    known = !facts.valid         ? TKnownBytes::Unknown
            : facts.hasMultiByte ? TKnownBytes::ValidUtf8
                                 : TKnownBytes::Ascii;
    if ((facts.valid && facts.hasMultiByte) || ShowsMisreadUtf8(bytes))
        return {"UTF-8", 0, known};
    return {kAnsiCharset, 0, known};
}

// The first line of the reading and whether it is the only one; no other line
// is looked at (a file of a million lines stops at its first line end).
bool IsOneLongLine(const TTextReading& reading) {
    qsizetype lines = 0;
    qsizetype length = 0;
    if (reading.Utf8Bytes) {
        ForEachByteLine(
            reading.Bytes, reading.Breaks,
            [&](QByteArrayView line) {
                if (++lines == 1)
                    length = Utf8LineText(line).size();
            },
            2);
    } else {
        ForEachTextLine(
            reading.Text, reading.Breaks,
            [&](QStringView line) {
                if (++lines == 1)
                    length = line.size();
            },
            2);
    }
    return lines == 1 && length >= SuspiciousSingleLineLength;
}

TTextReading AutoReading(const QByteArray& bytes, TKnownBytes known) {
    const TAutoReading chosen = ChooseAutoReading(bytes, known);
    TTextReading reading = ReadingOf(QByteArrayView(bytes).sliced(chosen.MarkLength),
                                     chosen.Charset, TLineBreaks::Any, chosen.Known);
    if (chosen.MarkLength > 0 || !IsOneLongLine(reading))
        return reading;
    // One long line: its line ends were not found. A zero byte, which no 8-bit or
    // UTF-8 text holds, means UTF-16 without a mark; otherwise the same reading
    // again, now with LF as the only line end.
    if (bytes.contains('\0') && !ShowsMisreadUtf8(bytes))
        return ReadingOf(bytes, "UTF-16LE", TLineBreaks::LfOnly);
    return ReadingOf(bytes, chosen.Charset, TLineBreaks::LfOnly, chosen.Known);
}

// Control characters that text files do hold: tab, vertical tab, form feed,
// and the end-of-file mark (SUB) of old DOS files.
bool IsTextControl(QChar c) {
    return c == u'\t' || c == u'\v' || c == u'\f' || c == u'\x1A' || c == u'\r' || c == u'\n';
}

// In byte arithmetic, not booleans, so that the compiler takes many at once.
unsigned char isOtherControlByte(unsigned char b) {
    return static_cast<unsigned char>((b < 32) & (static_cast<unsigned char>(b - 9) > 4) &
                                      (b != 0x1A));
}

} // namespace

bool HoldsOtherControlBytes(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    // Branch-free in blocks of fixed length, which the compiler takes many bytes
    // at a time; the last, shorter block one by one.
    constexpr qsizetype kBlock = 32;
    qsizetype i = 0;
    for (; n - i >= kBlock; i += kBlock) {
        unsigned char other = 0;
        for (qsizetype k = 0; k < kBlock; ++k)
            other |= isOtherControlByte(p[i + k]);
        if (other != 0)
            return true;
    }
    for (; i < n; ++i)
        if (isOtherControlByte(p[i]))
            return true;
    return false;
}

TByteFacts InspectStatementBytes(QByteArrayView bytes) {
    TByteFacts facts;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    std::uint8_t highBits = 0;
    std::uint8_t otherLanes = 0;
#if defined(__SSE2__)
    __m128i high = _mm_setzero_si128();
    __m128i other = _mm_setzero_si128();
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i sub = _mm_set1_epi8(0x1A);
    const __m128i belowSpace = _mm_set1_epi8(31);
    const __m128i tab = _mm_set1_epi8(9);
    const __m128i tabToCr = _mm_set1_epi8(4);
    while (end - p >= kBlockBytes) {
        // Up to 255 blocks are counted lane by lane before the lanes are added.
        __m128i lineFeeds = _mm_setzero_si128();
        for (int blocks = 0; blocks < 255 && end - p >= kBlockBytes; ++blocks, p += kBlockBytes) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            high = _mm_or_si128(high, block);
            lineFeeds = _mm_sub_epi8(lineFeeds, _mm_cmpeq_epi8(block, lf));
            // Below 32 (b == min(b, 31)), and neither tab to CR (b - 9 <= 4) nor SUB.
            const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(block, belowSpace), block);
            const __m128i fromTab = _mm_sub_epi8(block, tab);
            const __m128i textControl =
                _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(fromTab, tabToCr), fromTab),
                             _mm_cmpeq_epi8(block, sub));
            other = _mm_or_si128(other, _mm_andnot_si128(textControl, control));
        }
        // Lane sums: the differences from zero, added by pairs of eight.
        const __m128i sums = _mm_sad_epu8(lineFeeds, _mm_setzero_si128());
        facts.LineFeeds += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
    highBits = std::uint8_t(_mm_movemask_epi8(high) != 0 ? 0x80 : 0);
    otherLanes = std::uint8_t(_mm_movemask_epi8(other) != 0);
#else
    while (end - p >= kBlockBytes) {
        TByteBlock lineFeeds{};
        TByteBlock high{};
        TByteBlock other{};
        for (int blocks = 0; blocks < 255 && end - p >= kBlockBytes; ++blocks, p += kBlockBytes) {
            const TByteBlock block = LoadBytes(p);
            high |= block;
            lineFeeds -= (TByteBlock)(block == Splat('\n'));
            other |= (TByteBlock)(block < Splat(32)) &
                     (TByteBlock)((TByteBlock)(block - Splat(9)) > Splat(4)) &
                     (TByteBlock)(block != Splat(0x1A));
        }
        for (int k = 0; k < kBlockBytes; ++k) {
            facts.LineFeeds += lineFeeds[k];
            highBits |= high[k];
            otherLanes |= other[k];
        }
    }
#endif
    for (; p < end; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        highBits |= b;
        otherLanes |= isOtherControlByte(b);
        facts.LineFeeds += b == '\n';
    }
    facts.Ascii = (highBits & 0x80) == 0;
    facts.OtherControls = otherLanes != 0;
    return facts;
}

bool HoldsOtherControlBytesReference(QByteArrayView bytes) {
    for (const char b : bytes)
        if (static_cast<unsigned char>(b) < 32 && !IsTextControl(QChar(char16_t(b))))
            return true;
    return false;
}

bool LooksLikeBinary(const QStringList& lines) {
    qsizetype controls = 0, total = 0;
    for (const QString& line : lines) {
        const qsizetype n = line.size();
        const auto* const units = reinterpret_cast<const char16_t*>(line.constData());
        total += n;
        // Most lines hold no control character at all: a plain minimum, which
        // the compiler takes many characters at a time, finds them.
        char16_t lowest = 0xFFFF;
        for (qsizetype i = 0; i < n; ++i)
            lowest = std::min(lowest, units[i]);
        if (lowest >= 32)
            continue;
        for (QChar c : line) {
            if (c.unicode() >= 32)
                continue;
            if (c.unicode() == 0)
                return true;
            if (!IsTextControl(c))
                ++controls;
        }
    }
    return controls * 100 > total;
}

QStringList SplitTextLines(const QString& text, TLineBreaks breaks) {
    QStringList lines;
    ForEachTextLine(text, breaks, [&](QStringView line) { lines.append(line.toString()); });
    return lines;
}

namespace {

bool chooseTextReading(const QByteArray& bytes, TInputEncoding encoding, TKnownBytes known,
                       TTextReading& reading) {
    switch (encoding) {
    case TInputEncoding::Auto:
        reading = AutoReading(bytes, known);
        return true;
    case TInputEncoding::Utf8: {
        const qsizetype skip = DetectByteOrderMark(bytes) == ByteOrderMark::Utf8 ? 3 : 0;
        const QByteArrayView body = QByteArrayView(bytes).sliced(skip);
        if (known != TKnownBytes::Ascii && !IsValidUtf8(body))
            return false;
        reading = ReadingOf(body, "UTF-8", TLineBreaks::Any, TKnownBytes::ValidUtf8);
        return true;
    }
    case TInputEncoding::Unicode:
        reading = SkippingMark(bytes, ByteOrderMark::Utf16LE, "UTF-16LE");
        return true;
    case TInputEncoding::Western:
    case TInputEncoding::Polish:
    case TInputEncoding::Hebrew:
    case TInputEncoding::Japanese:
        reading = ReadingOf(bytes, CodePageOf(encoding), TLineBreaks::Any, known);
        return true;
    }
    return false;
}

} // namespace

bool ChooseTextReading(const QByteArray& bytes, TInputEncoding encoding, TTextReading& reading) {
    return chooseTextReading(bytes, encoding, TKnownBytes::Unknown, reading);
}

bool ChooseTextReading(const QByteArray& bytes, TInputEncoding encoding, bool ascii,
                       TTextReading& reading) {
    return chooseTextReading(bytes, encoding, ascii ? TKnownBytes::Ascii : TKnownBytes::Unknown,
                             reading);
}

bool DecodeStatementBytes(const QByteArray& bytes, TInputEncoding encoding, QStringList& lines) {
    lines.clear();
    TTextReading reading;
    if (!ChooseTextReading(bytes, encoding, reading))
        return false;
    if (reading.Utf8Bytes)
        ForEachByteLine(reading.Bytes, reading.Breaks,
                        [&](QByteArrayView line) { lines.append(Utf8LineText(line)); });
    else
        ForEachTextLine(reading.Text, reading.Breaks,
                        [&](QStringView line) { lines.append(line.toString()); });
    return true;
}

TTextReadError ReadStatementBytes(const QString& path, QByteArray& bytes) {
    bytes.clear();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return TTextReadError::CannotOpen;
    if (file.size() > MaxStatementFileBytes)
        return TTextReadError::TooLarge;
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return TTextReadError::CannotOpen;
    }
    return TTextReadError::None;
}

TTextReadError ReadStatementTextFile(const QString& path, TInputEncoding encoding,
                                     QStringList& lines) {
    lines.clear();
    QByteArray bytes;
    if (const TTextReadError error = ReadStatementBytes(path, bytes); error != TTextReadError::None)
        return error;
    if (!DecodeStatementBytes(bytes, encoding, lines))
        return TTextReadError::NotUtf8;
    if (HoldsOtherControlBytes(bytes) && LooksLikeBinary(lines))
        return TTextReadError::NotText;
    return TTextReadError::None;
}

} // namespace ledgrin
