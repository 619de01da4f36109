#include "model/packed_text.h"

#include "model/record_pool.h"

#include <array>
#include <cstring>
#include <new>
#include <utility>

namespace ledgrin {

// The length and width, then the characters (bytes or UTF-16 units).
struct TPackedText::TBlock {
    std::uint32_t Header; // size << 1 | wide
    qsizetype size() const { return qsizetype(Header >> 1); }
    bool wide() const { return Header & 1u; }
    char* bytes() { return reinterpret_cast<char*>(this) + sizeof(TBlock); }
    const char* bytes() const { return reinterpret_cast<const char*>(this) + sizeof(TBlock); }
};

namespace {

constexpr std::size_t kStep = 8; // pools hold blocks of 8, 16, 24 ... kPooledBytes
constexpr std::size_t kPools = TPackedText::kPooledBytes / kStep;

template <std::size_t... I>
constexpr std::array<TRecordPool, kPools> MakePools(std::index_sequence<I...>) {
    return {TRecordPool((I + 1) * kStep, kStep)...};
}
constinit std::array<TRecordPool, kPools> pools = MakePools(std::make_index_sequence<kPools>{});

std::size_t RawBytes(qsizetype size, bool wide) {
    return sizeof(std::uint32_t) + std::size_t(size) * (wide ? 2 : 1);
}

std::size_t Rounded(std::size_t bytes) {
    return (bytes + kStep - 1) / kStep * kStep;
}

void* Allocate(std::size_t bytes) {
    if (!kPoolBlocks || bytes > TPackedText::kPooledBytes)
        return ::operator new(bytes);
    return pools[Rounded(bytes) / kStep - 1].Allocate();
}

void Free(void* block, std::size_t bytes) {
    if (!kPoolBlocks || bytes > TPackedText::kPooledBytes)
        ::operator delete(block);
    else
        pools[Rounded(bytes) / kStep - 1].Free(block);
}

bool FitsLatin1(QStringView value) {
    char16_t any = 0;
    for (QChar c : value)
        any |= c.unicode();
    return any < 0x100;
}

} // namespace

std::size_t TPackedText::BlockBytes(qsizetype size, bool wide) {
    if (size == 0)
        return 0;
    const std::size_t bytes = RawBytes(size, wide);
    return bytes > kPooledBytes ? bytes : Rounded(bytes);
}

void TPackedText::Clear() {
    if (FBlock)
        Free(FBlock, RawBytes(FBlock->size(), FBlock->wide()));
    FBlock = nullptr;
}

TPackedText& TPackedText::operator=(QStringView value) {
    if (value.isEmpty()) {
        Clear();
        return *this;
    }
    // The new block is filled before the old one goes: value may view this text.
    const bool wide = !FitsLatin1(value);
    auto* block = static_cast<TBlock*>(Allocate(RawBytes(value.size(), wide)));
    block->Header = std::uint32_t(value.size()) << 1 | (wide ? 1u : 0u);
    if (wide) {
        std::memcpy(block->bytes(), value.utf16(), std::size_t(value.size()) * 2);
    } else {
        char* out = block->bytes();
        for (qsizetype i = 0; i < value.size(); ++i)
            out[i] = char(value[i].unicode());
    }
    Clear();
    FBlock = block;
    return *this;
}

qsizetype TPackedText::Size() const {
    return FBlock ? FBlock->size() : 0;
}

QString TTextView::ToString() const {
    if (size == 0)
        return QString();
    if (utf16)
        return QString(reinterpret_cast<const QChar*>(utf16), size);
    return QString::fromLatin1(latin1, size);
}

QString TPackedText::ToString() const {
    return View().ToString();
}

TTextView TPackedText::View() const {
    if (!FBlock)
        return {};
    if (FBlock->wide())
        return {nullptr, reinterpret_cast<const char16_t*>(FBlock->bytes()), FBlock->size()};
    return {FBlock->bytes(), nullptr, FBlock->size()};
}

bool TPackedText::Equals(QStringView text) const {
    if (!FBlock)
        return text.isEmpty();
    if (text.size() != FBlock->size())
        return false;
    if (FBlock->wide())
        return std::memcmp(FBlock->bytes(), text.utf16(), std::size_t(text.size()) * 2) == 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(FBlock->bytes());
    for (qsizetype i = 0; i < text.size(); ++i)
        if (char16_t(bytes[i]) != text[i].unicode())
            return false;
    return true;
}

} // namespace ledgrin
