#pragma once

// The quick way of writing a text value (name, memo, check number): a text
// whose every character is left as it is by the general rules of
// writing/ofx_text.h (no markup, entity, control character or surrogate) is
// checked and turned into its final bytes in a few block steps, without the
// general rules' intermediate strings. Any other text is declined, and the
// caller takes the general way.

#include "model/packed_text.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <cstring>
#include <memory>

namespace ledgrin {

// How characters outside ASCII reach the document, decided once per document.
enum class TOFXValueCharset : quint8 {
    ASCIIOnly,      // not the quick way: texts outside ASCII are declined
    ReducedToASCII, // the best-fit ASCII letter ("É" → "E"), as ReduceToASCII
    UTF8,           // as they are, in UTF-8 (the document text's own form)
};

namespace detail {
// Writes each UTF-16 unit as a byte: a plain one (printable ASCII other than
// "<", ">" and "&") as itself, any other as a byte that is not plain. True
// when a unit is not plain. `out` has room for n bytes.
bool NarrowOFXUnits(const char16_t* units, qsizetype n, char* out);
// Whether a byte of the Latin-1 text is not plain.
bool HoldsNonPlainBytes(const char* bytes, qsizetype n);
// Copies n bytes in a few moves of fixed length, touching nothing outside them.
inline void CopyValueBytes(char* out, const char* in, qsizetype n) {
    if (n >= 16) {
        for (qsizetype i = 0; i + 16 <= n; i += 16)
            std::memcpy(out + i, in + i, 16);
        std::memcpy(out + n - 16, in + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(out, in, 8);
        std::memcpy(out + n - 8, in + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(out, in, 4);
        std::memcpy(out + n - 4, in + n - 4, 4);
    } else {
        for (qsizetype i = 0; i < n; ++i)
            out[i] = in[i];
    }
}
} // namespace detail

// One value, read for the quick way. Read tells whether it could be; the value
// is then the text trimmed of blanks, cut to `limit` characters and trimmed
// again, in its final bytes: exactly what the general rules make of it.
class TOFXQuickValue {
public:
    // False when the text needs the general rules (what was read is then
    // meaningless). The value views the characters of `text` itself when that
    // is possible: they must outlive the value. The usual text, plain ASCII
    // without blanks to trim, is read here; others out of line.
    bool Read(TTextView text, qsizetype limit, TOFXValueCharset charset) {
        Q_ASSERT(limit >= 0 && limit <= kMostUnits);
        const qsizetype n = text.size;
        if (n > kWholeUnits)
            return ReadLong(text, limit, charset);
        const bool special = text.latin1 != nullptr
                                 ? detail::HoldsNonPlainBytes(text.latin1, n)
                                 : detail::NarrowOFXUnits(text.utf16, n, FBuffer);
        if (special)
            return ReadSpecial(text, limit, charset);
        TakeTrimmed(text.latin1 != nullptr ? text.latin1 : FBuffer, n, limit);
        return true;
    }

    // The value as `bytes`, final already (a value read before): they must
    // outlive the value.
    void TakeFinal(const char* bytes, qsizetype size, qsizetype units) {
        FBytes = bytes;
        FSize = size;
        FUnits = units;
    }

    bool IsEmpty() const { return FSize == 0; }
    // Characters (UTF-16 units) of the value and bytes of its final form.
    qsizetype Units() const { return FUnits; }
    qsizetype Bytes() const { return FSize; }
    QByteArrayView Utf8() const { return QByteArrayView(FBytes, FSize); }
    // Whether the final bytes are all ASCII.
    bool IsASCII() const { return FUnits == FSize; }
    // The final bytes of the first `units` characters.
    QByteArrayView Utf8OfFirst(qsizetype units) const;
    // Writes the final bytes at out, which has room for Bytes(); returns the
    // end of the value.
    char* Put(char* out) const {
        detail::CopyValueBytes(out, FBytes, FSize);
        return out + FSize;
    }

    // The longest text taken whole into the value's buffer; longer texts are
    // rare, and go the quick way only when plain ASCII: they are checked where
    // they are, and only their cut part is copied.
    static constexpr qsizetype kWholeUnits = 320;
    // Characters a value keeps at most (the longest cut of a value).
    static constexpr qsizetype kMostUnits = 255;

private:
    bool ReadSpecial(TTextView text, qsizetype limit, TOFXValueCharset charset);
    bool ReadLong(TTextView text, qsizetype limit, TOFXValueCharset charset);
    bool EncodeUTF8(TTextView text, qsizetype limit);
    // The value is bytes[0, size) of one byte a character, trimmed and cut.
    void TakeTrimmed(const char* bytes, qsizetype size, qsizetype limit) {
        FBytes = bytes;
        FSize = FUnits = size;
        // Usually nothing to trim or cut.
        if (size > 0 && (bytes[0] == ' ' || bytes[size - 1] == ' ' || size > limit))
            Trim(limit);
    }
    void Trim(qsizetype limit);

    const char* FBytes = nullptr;
    qsizetype FSize = 0;
    qsizetype FUnits = 0;
    // Room for a whole text, or for the UTF-8 form of the longest value (three
    // bytes a character), and the block steps' overrun.
    char FBuffer[3 * kMostUnits + 32];
    static_assert(kWholeUnits + 16 <= 3 * kMostUnits + 32);
};

// Values read before, by the text they were read from, for one limit and
// charset. Rows share their payee's string (one a distinct payee), so most
// rows find their name here instead of reading it again. An entry keeps a
// counted reference to its text: while it is here, no other text can have its
// address, and it cannot change (a shared string is copied on writing).
class TOFXValueCache {
public:
    TOFXValueCache(qsizetype limit, TOFXValueCharset charset) : FLimit(limit), FCharset(charset) {}

    // As value.Read(text, limit, charset).
    bool Read(const QString& text, TOFXQuickValue& value) {
        if (!FEntries)
            FEntries.reset(new TEntry[kEntries]);
        TEntry& entry = FEntries[Slot(text.constData())];
        if (entry.Text.constData() == text.constData() && entry.Text.size() == text.size()) {
            value.TakeFinal(entry.Bytes, entry.Size, entry.Units);
            return true;
        }
        return ReadAndKeep(text, value, entry);
    }

private:
    static constexpr qsizetype kEntries = 1024;
    static constexpr qsizetype kBytes = 96; // longer values are not kept
    struct TEntry {
        QString Text;
        qsizetype Size = 0, Units = 0;
        char Bytes[kBytes];
    };
    static qsizetype Slot(const QChar* data) {
        const auto address = reinterpret_cast<quintptr>(data);
        return qsizetype(((address >> 4) ^ (address >> 14)) & quintptr(kEntries - 1));
    }
    bool ReadAndKeep(const QString& text, TOFXQuickValue& value, TEntry& entry);

    qsizetype FLimit;
    TOFXValueCharset FCharset;
    std::unique_ptr<TEntry[]> FEntries; // made at the first use
};

// The same value through the character-by-character rules: for tests.
bool ReadOFXQuickValueReference(QStringView text, qsizetype limit, TOFXValueCharset charset,
                                QByteArray& bytes);

} // namespace ledgrin
