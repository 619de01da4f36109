#pragma once

#include <QStringView>

#include <algorithm>
#include <cstring>
#include <memory>

namespace ledgrin {

// The text a payee is cut out of, edited in place. Descriptions are short, so the
// characters live inline (a longer text moves to the heap); every call is inline
// and none allocates below the inline size. Cutting from the front (the usual cut:
// a bank phrase at the start) only moves where the text starts.
class TCutText {
public:
    static constexpr qsizetype kInline = 240;

    TCutText() = default;
    TCutText(const TCutText& other) { assign(other.view()); }
    TCutText& operator=(const TCutText& other) {
        if (this != &other)
            assign(other.view());
        return *this;
    }

    qsizetype size() const { return FSize; }
    bool isEmpty() const { return FSize == 0; }
    char16_t* data() { return FStart; }
    const char16_t* constData() const { return FStart; }
    char16_t* begin() { return FStart; }
    char16_t* end() { return FStart + FSize; }
    const char16_t* begin() const { return FStart; }
    const char16_t* end() const { return FStart + FSize; }
    char16_t& operator[](qsizetype i) { return FStart[i]; }
    char16_t operator[](qsizetype i) const { return FStart[i]; }
    char16_t back() const { return FStart[FSize - 1]; }
    QStringView view() const { return QStringView(FStart, FSize); }

    // The characters past the old size are left as they were: callers write them.
    void resize(qsizetype size) {
        if (size > FRoom)
            makeRoom(size);
        FSize = size;
    }
    void removeLast() { --FSize; }
    void remove(qsizetype at, qsizetype count) {
        if (at == 0) {
            FStart += count;
            FRoom -= count;
        } else {
            std::memmove(FStart + at, FStart + at + count,
                         std::size_t(FSize - at - count) * sizeof(char16_t));
        }
        FSize -= count;
    }
    // The text becomes `size` characters from the start of the storage, left for
    // the caller to write.
    void resizeAfresh(qsizetype size) {
        FStart = base();
        FRoom = capacity();
        FSize = 0;
        resize(size);
    }
    // The text becomes `text`, from the start of the storage.
    void assign(QStringView text) {
        resizeAfresh(text.size());
        if (!text.isEmpty())
            std::memcpy(FStart, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
    }

private:
    char16_t* base() { return FHeap ? FHeap.get() : FInline; }
    qsizetype capacity() const { return FHeap ? FHeapSize : kInline; }
    // Moves the text to the start of the storage, growing it when that is short.
    void makeRoom(qsizetype size) {
        if (size > capacity()) {
            const qsizetype grown = std::max(size, 2 * capacity());
            auto heap = std::make_unique<char16_t[]>(std::size_t(grown));
            std::copy_n(FStart, FSize, heap.get());
            FHeap = std::move(heap);
            FHeapSize = grown;
        } else {
            std::memmove(base(), FStart, std::size_t(FSize) * sizeof(char16_t));
        }
        FStart = base();
        FRoom = capacity();
    }

    char16_t FInline[kInline];
    std::unique_ptr<char16_t[]> FHeap;
    qsizetype FHeapSize = 0;
    char16_t* FStart = FInline;
    qsizetype FSize = 0;
    qsizetype FRoom = kInline; // characters from FStart to the end of the storage
};

} // namespace ledgrin
