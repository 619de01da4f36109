#pragma once

#include "model/text.h"

#include <QString>
#include <QStringView>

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

// Printable ASCII without "<", ">" and "&": text that every rule below leaves
// as it is, apart from trimming and cutting.
inline bool IsPlainOFXText(QStringView text) {
    // Branch-free and in 16-bit arithmetic, so the compiler checks eight
    // characters per step.
    const char16_t* units = text.utf16();
    char16_t bad = 0;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char16_t c = units[i];
        bad |= char16_t(char16_t(c - 32) > 94) | char16_t(c == u'<') | char16_t(c == u'>') |
               char16_t(c == u'&');
    }
    return bad == 0;
}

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

// The first `limit` UTF-16 units of an escaped text, cut shorter where the cut
// would split a surrogate pair or an entity made by EscapeOFXText.
QStringView CutOFXText(QStringView text, qsizetype limit);

} // namespace ledgrin
