#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace ledgrin {

// Conversions between bytes and text in the code pages statements and profiles use,
// done by ICU converters. Charsets are ICU names: "windows-1252", "windows-1250",
// "windows-1255", "windows-932" (Shift_JIS), "UTF-8", "UTF-16LE", "UTF-16BE".
// None of these functions throws.

// The single-byte code page that stands for the system's ANSI code page: profiles are
// written in it and files without a byte-order mark fall back to it.
inline constexpr const char* kAnsiCharset = "windows-1252";

// Decodes bytes; every invalid or unassigned sequence becomes U+FFFD. A byte-order mark
// is not removed (skip ByteOrderMarkLength bytes first). When the charset is unknown
// to ICU the result is empty and *ok (when given) is false.
QString DecodeText(QByteArrayView bytes, const char* charset, bool* ok = nullptr);

// Encodes text; a character the charset lacks becomes the charset's substitute: "?" for
// the Windows code pages, U+FFFD for the Unicode forms (lone surrogates included).
// When the charset is unknown to ICU the result is empty and *ok (when given) is false.
QByteArray EncodeText(QStringView text, const char* charset, bool* ok = nullptr);

// True when the charset is a name ICU can convert with.
bool IsKnownCharset(const char* charset);

// True when every byte is below 0x80. Looks at eight bytes at a time.
bool IsAsciiBytes(QByteArrayView bytes);
// The same, byte by byte: the plain version IsAsciiBytes must equal (tests).
bool IsAsciiBytesReference(QByteArrayView bytes);
// True for the charsets that read the bytes 00 to 7F as U+0000 to U+007F, so
// that ASCII bytes decode to the same text as QString::fromLatin1 gives
// ("UTF-8" and the single-byte Windows code pages; not Shift-JIS).
bool ReadsAsciiAsItself(const char* charset);

// Facts about bytes as UTF-8, found in one pass.
struct Utf8Facts {
    bool valid = true; // well-formed UTF-8 throughout (no overlongs, surrogates, past U+10FFFF)
    bool hasMultiByte = false; // at least one well-formed sequence of 2 to 4 bytes anywhere
};
Utf8Facts InspectUtf8(QByteArrayView bytes);
// The length of the well-formed multi-byte UTF-8 sequence at p (2 to 4), or 0
// when the bytes there are not one (an ASCII byte, an overlong form, a surrogate,
// a code point past U+10FFFF, a sequence cut short by end). p < end.
int Utf8SequenceLength(const unsigned char* p, const unsigned char* end);
bool IsValidUtf8(QByteArrayView bytes);
bool HasUtf8MultiByte(QByteArrayView bytes);

// A byte-order mark at the start of a file.
enum class ByteOrderMark { None, Utf8, Utf16LE, Utf16BE };

// EF BB BF is UTF-8, FF FE is UTF-16 little-endian, FE FF is UTF-16 big-endian.
ByteOrderMark DetectByteOrderMark(QByteArrayView bytes);
// 3 for UTF-8, 2 for UTF-16, 0 for none.
qsizetype ByteOrderMarkLength(ByteOrderMark mark);
// The ICU charset of the mark ("UTF-8", "UTF-16LE", "UTF-16BE"), or nullptr for none.
const char* ByteOrderMarkCharset(ByteOrderMark mark);

} // namespace ledgrin
