/*
 * Converts between bytes and text through ICU converters, and inspects bytes for ASCII, UTF-8
 * validity and byte-order marks. DecodeText opens a converter and reports through ok whether the
 * charset is known. It then skips ICU for pure ASCII, or for valid unmarked UTF-8, in charsets
 * that read ASCII unchanged; otherwise ICU converts, with a callback that turns bad input into
 * U+FFFD. EncodeText sets "?" as the substitute for non-Unicode charsets before converting, and
 * both functions grow their output buffer in a loop on overflow. One scanner serves InspectUtf8,
 * IsValidUtf8 and HasUtf8MultiByte.
 */
#include "model/codepage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ledgrin {

namespace {

// Deleter that closes the converter on every return path of the functions that hold one.
struct ConverterCloser {
    void operator()(UConverter* cnv) const { ucnv_close(cnv); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A null or empty name gives null without asking ICU; any failure status also gives null.
Converter openConverter(const char* charset) {
    if (charset == nullptr || *charset == '\0')
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    Converter cnv(ucnv_open(charset, &status));
    if (U_FAILURE(status))
        return nullptr;
    return cnv;
}

void setOk(bool* ok, bool value) {
    if (ok != nullptr)
        *ok = value;
}

// ICU's own substitute callback writes U+001A for unassigned single bytes of some
// code pages; statements should show the visible U+FFFD instead.
void writeReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                               UConverterCallbackReason reason, UErrorCode* status) {
    // ICU also calls back for reset, close and clone, which must write nothing.
    if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR)
        return;
    // Clearing the status tells ICU the bad sequence was handled, so conversion goes on after the
    // one written unit.
    static const UChar replacement = 0xFFFD;
    *status = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

// These forms can encode any character, so EncodeText leaves ICU's own substitute in place for
// them.
bool isUnicodeConverter(UConverter* cnv) {
    switch (ucnv_getType(cnv)) {
    case UCNV_UTF8:
    case UCNV_CESU8:
    case UCNV_UTF16_BigEndian:
    case UCNV_UTF16_LittleEndian:
    case UCNV_UTF16:
    case UCNV_UTF32_BigEndian:
    case UCNV_UTF32_LittleEndian:
    case UCNV_UTF32:
    case UCNV_UTF7:
    case UCNV_SCSU:
    case UCNV_BOCU1:
    case UCNV_IMAP_MAILBOX:
        return true;
    default:
        return false;
    }
}

// Statement files are mostly plain ASCII or valid UTF-8, which read the same in
// every such charset and need no converter. A leading byte-order mark stays a
// character here, as the converter keeps it.
bool decodesWithoutConverter(QByteArrayView bytes, const char* charset, QString& text) {
    // Any other charset always goes through ICU.
    if (!ReadsAsciiAsItself(charset))
        return false;
    if (IsAsciiBytes(bytes)) {
        // Bytes below 0x80 read the same in Latin-1, so this is exact.
        text = QString::fromLatin1(bytes.data(), bytes.size());
        return true;
    }
    // Text opening with the UTF-8 mark, or with invalid bytes, goes to ICU, which keeps the mark
    // and replaces each bad sequence.
    if (std::strcmp(charset, "UTF-8") == 0 && DetectByteOrderMark(bytes) != ByteOrderMark::Utf8 &&
        IsValidUtf8(bytes)) {
        text = QString::fromUtf8(bytes);
        return true;
    }
    return false;
}

} // namespace

// Exact, case-sensitive names: "utf-8" gives false and simply takes the ICU path.
bool ReadsAsciiAsItself(const char* charset) {
    for (const char* name : {"UTF-8", "windows-1250", "windows-1252", "windows-1255"})
        if (std::strcmp(charset, name) == 0)
            return true;
    return false;
}

bool IsAsciiBytes(QByteArrayView bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // The top bit of each of the eight bytes in a word.
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::uint64_t any = 0;
    // Checked every 64 bytes, so text that is not ASCII is told early.
    for (; end - p >= 64; p += 64) {
        for (int i = 0; i < 64; i += 8) {
            std::uint64_t block;
            // memcpy reads a word from any address without an unaligned load.
            std::memcpy(&block, p + i, sizeof block);
            any |= block;
        }
        if (any & kHighBits)
            return false;
    }
    // The tail lands in the low byte of any, which kHighBits also covers.
    for (; p < end; ++p)
        any |= static_cast<unsigned char>(*p);
    return (any & kHighBits) == 0;
}

bool IsAsciiBytesReference(QByteArrayView bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Opens and at once closes a converter, only to see whether ICU accepts the name.
bool IsKnownCharset(const char* charset) {
    return openConverter(charset) != nullptr;
}

QString DecodeText(QByteArrayView bytes, const char* charset, bool* ok) {
    Converter cnv = openConverter(charset);
    // Set before the empty check, so empty bytes with a known charset give empty text and ok true.
    setOk(ok, cnv != nullptr);
    if (!cnv || bytes.isEmpty())
        return QString();
    if (QString text; decodesWithoutConverter(bytes, charset, text))
        return text;

    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv.get(), writeReplacementCharacter, nullptr, nullptr, nullptr, &status);

    // One unit per byte is enough for every single-byte, double-byte and Unicode
    // charset we use, so the whole text converts in one call; the loop only grows
    // the buffer for charsets that expand.
    QString text(bytes.size() + 1, Qt::Uninitialized);
    const char* source = bytes.data();
    const char* const sourceEnd = source + bytes.size();
    qsizetype written = 0;
    // Each pass goes on from written; ICU advances source and target. For 10 bytes the buffer
    // holds 11 units; if it fills after 6 bytes, it grows to 11+4+16=31.
    for (;;) {
        // Taken again each pass because the resize may move the data.
        UChar* const begin = reinterpret_cast<UChar*>(text.data());
        UChar* target = begin + written;
        status = U_ZERO_ERROR;
        ucnv_toUnicode(cnv.get(), &target, begin + text.size(), &source, sourceEnd, nullptr, true,
                       &status);
        written = target - begin;
        // With flush true, a sequence cut short at the end goes to the callback rather than being
        // held back.
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
        text.resize(text.size() + (sourceEnd - source) + 16);
    }
    // Drops the spare unit and the uninitialised tail.
    text.truncate(written);
    return text;
}

QByteArray EncodeText(QStringView text, const char* charset, bool* ok) {
    Converter cnv = openConverter(charset);
    setOk(ok, cnv != nullptr);
    if (!cnv || text.isEmpty())
        return QByteArray();

    UErrorCode status = U_ZERO_ERROR;
    // The status of this call is not looked at; the next line clears it before conversion.
    if (!isUnicodeConverter(cnv.get()))
        ucnv_setSubstChars(cnv.get(), "?", 1,
                           &status); // what Windows writes for a missing character
    status = U_ZERO_ERROR;

    // windows-1252 has size 1, so 10 units get exactly 10 bytes; UTF-8 has size 3, so 10 units get
    // 10+5+16=31.
    const qsizetype maxCharSize = ucnv_getMaxCharSize(cnv.get());
    // Exact for single-byte code pages; multi-byte charsets grow when needed.
    QByteArray bytes(maxCharSize == 1 ? text.size() : text.size() + text.size() / 2 + 16,
                     Qt::Uninitialized);
    const UChar* source = reinterpret_cast<const UChar*>(text.utf16());
    const UChar* const sourceEnd = source + text.size();
    qsizetype written = 0;
    for (;;) {
        char* const begin = bytes.data();
        char* target = begin + written;
        status = U_ZERO_ERROR;
        ucnv_fromUnicode(cnv.get(), &target, begin + bytes.size(), &source, sourceEnd, nullptr,
                         true, &status);
        written = target - begin;
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
        // Room for every remaining unit at the widest size, plus slack.
        bytes.resize(bytes.size() + (sourceEnd - source) * maxCharSize + 16);
    }
    bytes.truncate(written);
    return bytes;
}

namespace {

// Length of the well-formed UTF-8 sequence at p (2 to 4), or 0 when the bytes there
// are not one (overlong forms, surrogates, code points past U+10FFFF, truncation).
int multiByteSequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = *p;
    int length;
    // E0 allows A0–BF (no overlongs), ED 80–9F (no surrogates), F0 90–BF (no overlongs), F4 80–8F
    // (nothing past U+10FFFF); ED A0 80 fails because A0 > 9F.
    unsigned char low = 0x80, high = 0xBF; // allowed range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        // C0 and C1 could only start overlong forms, and F5 and up would pass U+10FFFF.
        return 0;
    }
    // The length test comes first, so p[1] is read only when it exists.
    if (end - p < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// With stopAtInvalid the scan ends at the first error; otherwise it keeps going so later
// multi-byte sequences are still seen.
Utf8Facts scanUtf8(QByteArrayView bytes, bool stopAtInvalid) {
    Utf8Facts facts;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // Plain ASCII runs dominate statement files: skip them sixteen bytes at a
        // time where the processor has SSE2, then eight.
#if defined(__SSE2__)
        while (end - p >= 16 &&
               _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) == 0)
            p += 16;
#endif
        while (end - p >= 8) {
            std::uint64_t block;
            std::memcpy(&block, p, sizeof block);
            if (block & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        // A single ASCII byte before a word with a high bit, or in a tail shorter than eight
        // bytes.
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = multiByteSequenceLength(p, end);
        if (length == 0) {
            facts.valid = false;
            if (stopAtInvalid)
                break;
            // Only the bad lead byte is skipped, and the scan picks up again at the next byte.
            ++p;
            continue;
        }
        facts.hasMultiByte = true;
        p += length;
    }
    return facts;
}

} // namespace

int Utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    return multiByteSequenceLength(p, end);
}

Utf8Facts InspectUtf8(QByteArrayView bytes) {
    return scanUtf8(bytes, false);
}

bool IsValidUtf8(QByteArrayView bytes) {
    return scanUtf8(bytes, true).valid;
}

// C3 A9 FF gives hasMultiByte true although valid is false.
bool HasUtf8MultiByte(QByteArrayView bytes) {
    return scanUtf8(bytes, false).hasMultiByte;
}

ByteOrderMark DetectByteOrderMark(QByteArrayView bytes) {
    const auto byteAt = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    // Each length is checked before its bytes are read, so short input gives None.
    if (bytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF)
        return ByteOrderMark::Utf8;
    if (bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE)
        return ByteOrderMark::Utf16LE;
    if (bytes.size() >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF)
        return ByteOrderMark::Utf16BE;
    return ByteOrderMark::None;
}

qsizetype ByteOrderMarkLength(ByteOrderMark mark) {
    switch (mark) {
    case ByteOrderMark::Utf8:
        return 3;
    case ByteOrderMark::Utf16LE:
    case ByteOrderMark::Utf16BE:
        return 2;
    case ByteOrderMark::None:
        break;
    }
    // Also reached for a value outside the enum.
    return 0;
}

// These names are the ones DecodeText can take to read the rest of the file.
const char* ByteOrderMarkCharset(ByteOrderMark mark) {
    switch (mark) {
    case ByteOrderMark::Utf8:
        return "UTF-8";
    case ByteOrderMark::Utf16LE:
        return "UTF-16LE";
    case ByteOrderMark::Utf16BE:
        return "UTF-16BE";
    case ByteOrderMark::None:
        break;
    }
    return nullptr;
}

} // namespace ledgrin
