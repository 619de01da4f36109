#pragma once

#include <QString>
#include <QStringList>

namespace ledgrin {

// The encodings a statement text file can be read with, in the order of the
// input-encoding list.
enum class TInputEncoding : int {
    Auto,     // byte-order mark, else UTF-8 when the bytes are UTF-8, else Windows-1252
    Western,  // Windows-1252
    Utf8,     // UTF-8
    Unicode,  // UTF-16 little-endian
    Polish,   // Windows-1250
    Hebrew,   // Windows-1255
    Japanese, // Windows-932 (Shift-JIS)
};

// The entries of the input-encoding list, in the order the list shows them:
// "[auto]", "Western (ANSI)", "UTF8", "Unicode", "Polish", "Hebrew", "Japanese".
// The position of an entry is its TInputEncoding value.
const QStringList& InputEncodingEntries();

// The encoding an entry's text stands for, recognised by a part of its
// upper-cased text ("[AUTO]", "UTF8", "WEST", "UNICODE", "HEBREW", "JAPAN",
// "POL", tested in this order). False for a text that is none of them.
bool InputEncodingFromText(const QString& text, TInputEncoding& encoding);

// The list entry of an encoding.
QString InputEncodingEntry(TInputEncoding encoding);

// The encoding a stored entry selects: the one whose entry is exactly that
// text, else Auto (the first entry).
TInputEncoding InputEncodingChoice(const QString& stored);

} // namespace ledgrin
