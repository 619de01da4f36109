#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

namespace ledgrin {

// A look at a text kept elsewhere, without a copy: its characters are either one
// byte each (Latin-1, `latin1` set) or UTF-16 units (`utf16` set); exactly one of
// the two pointers is set, an empty text being an empty Latin-1 one. Valid while
// the text it looks at stays as it is: a view of a transaction's memo goes stale
// once that memo is changed or the transaction is deleted.
struct TTextView {
    const char* latin1 = "";
    const char16_t* utf16 = nullptr;
    qsizetype size = 0;

    // A view of s's own characters (valid while s is not changed).
    static TTextView Of(const QString& s) {
        if (s.isEmpty())
            return {};
        return {nullptr, reinterpret_cast<const char16_t*>(s.utf16()), s.size()};
    }
    bool IsEmpty() const { return size == 0; }
    char16_t At(qsizetype i) const { return latin1 ? char16_t(uchar(latin1[i])) : utf16[i]; }
    // Calls f with the characters as a QLatin1StringView or a QStringView.
    template <typename F> decltype(auto) Visit(F&& f) const {
        return latin1 ? f(QLatin1StringView(latin1, size)) : f(QStringView(utf16, size));
    }
    // The text as a new QString.
    QString ToString() const;
};

// The two passes a packed text makes over every character, 16 at a time with
// SSE2 where the processor has it (every x86-64 one), each beside its plain loop
// (tests compare the two). Nothing here allocates.
namespace latin1_units {
// Writes every unit of `units` to `bytes` as one byte and answers the largest
// unit (0 for none): the bytes are the text exactly when that is at most 0xFF,
// and mean nothing otherwise.
char16_t Narrow(const char16_t* units, qsizetype size, char* bytes);
char16_t NarrowPlain(const char16_t* units, qsizetype size, char* bytes);
// Whether the bytes, read as Latin-1, are the units.
bool Equal(const char* bytes, const char16_t* units, qsizetype size);
bool EqualPlain(const char* bytes, const char16_t* units, qsizetype size);
} // namespace latin1_units

// A text of any length kept behind one pointer in the fewest bytes that hold it
// exactly: one byte per character when every character fits in Latin-1 (a bank
// memo 'POS PURCHASE 0226 STARBUCKS STORE 123' takes 4 + 37 bytes), else UTF-16.
// An empty text takes no block at all. Blocks of up to kPooledBytes come from
// pools of equal sizes (model/record_pool.h), so a million memos cost their
// characters and a few bytes each, not a QString's header and the allocator's.
// For the main thread only; nothing here throws except std::bad_alloc.
class TPackedText {
public:
    TPackedText() = default;
    ~TPackedText() { Clear(); }
    TPackedText(const TPackedText&) = delete;
    TPackedText& operator=(const TPackedText&) = delete;

    TPackedText& operator=(QStringView value) {
        Write(value);
        return *this;
    }
    // operator=, answering the largest UTF-16 unit of the text (0 for an empty
    // one): a caller looking for characters from some unit up knows at once
    // whether there can be any.
    char16_t Write(QStringView value);
    void Clear();

    // The text as a QString, made anew on each call: read it once.
    QString ToString() const;
    // The characters in place, no copy: valid until this text is written or cleared.
    TTextView View() const;
    bool IsEmpty() const { return FBlock == nullptr; }
    qsizetype Size() const;
    // Whether the text is `text`, compared without making a QString.
    bool Equals(QStringView text) const;

    // Bytes a text of `size` characters takes in its block (the pool's rounding
    // included); 0 for an empty text. For tests and measurements.
    static std::size_t BlockBytes(qsizetype size, bool wide);
    static constexpr std::size_t kPooledBytes = 512;

private:
    struct TBlock;
    TBlock* FBlock = nullptr;
};

} // namespace ledgrin
