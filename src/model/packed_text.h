#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

namespace ledgrin {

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

    TPackedText& operator=(QStringView value);
    void Clear();

    // The text as a QString, made anew on each call: read it once.
    QString ToString() const;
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
