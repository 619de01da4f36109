#pragma once

#include "reading/text/text_decoding.h"

#include <QString>
#include <QStringList>

namespace ledgrin {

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
