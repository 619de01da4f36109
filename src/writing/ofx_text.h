#pragma once

#include "model/text.h"

#include <QByteArrayView>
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

namespace detail {
// Whether `hit` (a 16-bit 0 or 1) holds for any unit of the text. Sixteen units
// per step in a loop of fixed length, branch-free, which the compiler turns into
// a few vector compares. The rest of a text of a block or more is the block that
// ends it (units looked at twice change nothing); a shorter text goes one by one.
template <typename Hit> bool AnyUnit(QStringView text, Hit hit) {
    constexpr qsizetype kBlock = 16;
    const char16_t* units = text.utf16();
    const qsizetype n = text.size();
    char16_t found = 0;
    const auto block = [&](qsizetype at) {
        for (qsizetype k = 0; k < kBlock; ++k)
            found |= hit(units[at + k]);
    };
    if (n < kBlock) {
        for (qsizetype i = 0; i < n; ++i)
            found |= hit(units[i]);
        return found != 0;
    }
    qsizetype i = 0;
    for (; n - i >= kBlock; i += kBlock)
        block(i);
    if (i < n)
        block(n - kBlock);
    return found != 0;
}
} // namespace detail

// Printable ASCII without "<", ">" and "&": text that every rule below leaves
// as it is, apart from trimming and cutting.
inline bool IsPlainOFXText(QStringView text) {
    return !detail::AnyUnit(text, [](char16_t c) {
        return char16_t(char16_t(c - 32) > 94) | char16_t(c == u'<') | char16_t(c == u'>') |
               char16_t(c == u'&');
    });
}
// The same, character by character; tests compare the two.
bool IsPlainOFXTextReference(QStringView text);

// Whether every byte of a written document is below 0x80 (then it is the same
// in every output encoding). Looks at 32 bytes per step in a loop of fixed
// length, which the compiler turns into a few vector operations.
inline bool IsASCIIBytes(QByteArrayView bytes) {
    constexpr qsizetype kBlock = 32;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    unsigned char any = 0;
    qsizetype i = 0;
    for (; n - i >= kBlock; i += kBlock)
        for (qsizetype k = 0; k < kBlock; ++k)
            any |= data[i + k];
    for (; i < n; ++i)
        any |= data[i];
    return any < 0x80;
}
// The same, byte by byte; tests compare the two.
bool IsASCIIBytesReference(QByteArrayView bytes);

// Whether the text holds "<", ">" or a control character (which CleanOFXText
// and StripAngleBrackets change), and whether it holds "&", "<" or ">" (which
// EscapeOFXText changes). Many characters per step; the plain versions beside
// them, for tests.
inline bool HoldsAngleOrControl(QStringView text) {
    return detail::AnyUnit(text, [](char16_t c) {
        return char16_t(c < 32) | char16_t(char16_t(c - 0x7F) <= 0x9F - 0x7F) |
               char16_t(c == u'<') | char16_t(c == u'>');
    });
}
bool HoldsAngleOrControlReference(QStringView text);
inline bool HoldsEntityCharacter(QStringView text) {
    return detail::AnyUnit(text, [](char16_t c) {
        return char16_t(c == u'&') | char16_t(c == u'<') | char16_t(c == u'>');
    });
}
bool HoldsEntityCharacterReference(QStringView text);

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
