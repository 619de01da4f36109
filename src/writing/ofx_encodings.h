#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

namespace ledgrin {

// The output encodings, in the order the encoding drop-down offers them.
enum class TOutputEncoding : int {
    Western = 0,  // the system's ANSI code page (Windows-1252), texts reduced to ASCII
    Unicode = 1,  // UTF-8 with a byte-order mark
    Hebrew = 2,   // Windows-1255
    Japanese = 3, // Windows-932 (Shift-JIS)
};

inline constexpr int kOutputEncodingCount = 4;

// One choice of the output encoding: the two header lines that declare it and
// the bytes that carry the document.
struct TOFXEncoding {
    TOutputEncoding Id;
    QLatin1StringView Name;         // "Western", "Unicode", "Hebrew", "Japanese"
    QLatin1StringView EncodingLine; // "ENCODING:USASCII"
    QLatin1StringView CharsetLine;  // "CHARSET:1252"
    const char* Charset;            // ICU name of the bytes
    bool ByteOrderMark;             // EF BB BF before the first header line
};

// The row of an encoding; a value outside the list gives "Western"'s.
const TOFXEncoding& OFXEncoding(TOutputEncoding encoding);
// The encoding whose display name is exactly `name`; false (and `encoding`
// untouched) for any other text.
bool OFXEncodingFromName(const QString& name, TOutputEncoding& encoding);
// The encoding a stored name selects: its own when it is in the list, else
// "Western".
TOutputEncoding OFXEncodingChoice(const QString& stored);
// The display names in the order the encoding drop-down offers them; the
// position of a name is its TOutputEncoding value.
QStringList OFXEncodingNames();

} // namespace ledgrin
