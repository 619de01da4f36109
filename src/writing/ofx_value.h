#pragma once

// The quick way of writing a text value (name, memo, check number): a text
// whose every character is left as it is by the general rules of
// writing/ofx_text.h (no markup, entity, control character or surrogate) is
// checked and turned into its final bytes in a few block steps, without the
// general rules' intermediate strings. Any other text is declined, and the
// caller takes the general way.

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>

namespace ledgrin {

// The characters of a text where they are stored: one byte each (Latin-1) or
// UTF-16 units. Exactly one of the two pointers is set (or neither, for an
// empty text).
struct TOFXTextUnits {
    const unsigned char* Latin1 = nullptr;
    const char16_t* Utf16 = nullptr;
    qsizetype Size = 0;

    static TOFXTextUnits Of(QStringView text) { return {nullptr, text.utf16(), text.size()}; }
    static TOFXTextUnits OfLatin1(const char* bytes, qsizetype size) {
        return {reinterpret_cast<const unsigned char*>(bytes), nullptr, size};
    }
    char16_t At(qsizetype i) const { return Latin1 != nullptr ? Latin1[i] : Utf16[i]; }
};

// How characters outside ASCII reach the document, decided once per document.
enum class TOFXValueCharset : quint8 {
    ASCIIOnly,      // not the quick way: texts outside ASCII are declined
    ReducedToASCII, // the best-fit ASCII letter ("É" → "E"), as ReduceToASCII
    UTF8,           // as they are, in UTF-8 (the document text's own form)
};

// One value, read for the quick way. Read tells whether it could be; the value
// is then the text trimmed of blanks, cut to `limit` characters and trimmed
// again, in its final bytes: exactly what the general rules make of it.
class TOFXQuickValue {
public:
    // Bytes Put may write past the value's end (it copies in blocks).
    static constexpr qsizetype kPutSlack = 16;

    // False when the text needs the general rules (what was read is then
    // meaningless). The value views `text` itself when that is possible: the
    // text must outlive the value.
    bool Read(TOFXTextUnits text, qsizetype limit, TOFXValueCharset charset);

    bool IsEmpty() const { return FSize == 0; }
    // Characters (UTF-16 units) of the value and bytes of its final form.
    qsizetype Units() const { return FUnits; }
    qsizetype Bytes() const { return FSize; }
    QByteArrayView Utf8() const { return QByteArrayView(FBytes, FSize); }
    // Whether the final bytes are all ASCII.
    bool IsASCII() const { return FUnits == FSize; }
    // The final bytes of the first `units` characters.
    QByteArrayView Utf8OfFirst(qsizetype units) const;
    // Writes the final bytes at out, which has room for Bytes() + kPutSlack;
    // returns the end of the value.
    char* Put(char* out) const;

    // The longest text taken whole into the value's buffer; longer texts are
    // rare, and go the quick way only when plain ASCII: they are checked where
    // they are, and only their cut part is copied.
    static constexpr qsizetype kWholeUnits = 320;
    // Characters a value keeps at most (the longest cut of a value).
    static constexpr qsizetype kMostUnits = 255;

private:
    bool ReadWhole(TOFXTextUnits text, qsizetype limit, TOFXValueCharset charset);
    bool ReadLong(TOFXTextUnits text, qsizetype limit, TOFXValueCharset charset);
    bool EncodeUTF8(TOFXTextUnits text, qsizetype limit);
    void TakeTrimmed(const char* bytes, qsizetype size, qsizetype limit);

    const char* FBytes = nullptr;
    qsizetype FSize = 0;
    qsizetype FUnits = 0;
    // Room for a whole text, or for the UTF-8 form of the longest value (three
    // bytes a character), and the block steps' overrun.
    char FBuffer[3 * kMostUnits + 2 * kPutSlack];
    static_assert(kWholeUnits + kPutSlack <= 3 * kMostUnits + 2 * kPutSlack);
};

// The same value through the character-by-character rules: for tests.
bool ReadOFXQuickValueReference(QStringView text, qsizetype limit, TOFXValueCharset charset,
                                QByteArray& bytes);

} // namespace ledgrin
