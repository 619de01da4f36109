#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

namespace ledgrin {

// One choice of the output encoding: the two header lines that declare it and
// the bytes that carry the document.
struct TOFXEncoding {
    QLatin1StringView Name;         // "Western", "Unicode", "Hebrew", "Japanese"
    QLatin1StringView EncodingLine; // "ENCODING:USASCII"
    QLatin1StringView CharsetLine;  // "CHARSET:1252"
    const char* Charset;            // ICU name of the bytes
    bool ByteOrderMark;             // EF BB BF before the first header line
};

// The encoding of that name; anything that is not one of the four names is
// "Western" (Windows-1252 stands for the system's ANSI code page).
const TOFXEncoding& FindOFXEncoding(const QString& name);
// The names in the order the encoding drop-down offers them.
QStringList OFXEncodingNames();
// The name a stored choice selects: itself when it is in the list, else "Western".
QString OFXEncodingChoice(const QString& stored);

} // namespace ledgrin
