/*
 * Keeps each text in one heap block: a 32-bit header, followed by Latin-1 bytes or UTF-16 units.
 * Blocks of up to 512 bytes come from one of 64 pools, chosen by rounding the size up to a
 * multiple of 8; larger ones come from operator new. Write narrows the input first and copies it
 * wide only when its largest unit exceeds 0xFF. View, Equals and Clear read the header to pick the
 * byte or unit path and to recompute the block's size.
 */
#include "model/packed_text.h"

#include "model/record_pool.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ledgrin {

// The length and width, then the characters (bytes or UTF-16 units).
struct TPackedText::TBlock {
    // For example, 37 Latin-1 characters give a header of 74, and 37 wide ones give 75.
    std::uint32_t Header; // size << 1 | wide
    qsizetype size() const { return qsizetype(Header >> 1); }
    bool wide() const { return Header & 1u; }
    // The characters start right after the header, since the header is the struct's only member.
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
    // For example, a 37-character narrow text needs 4 + 37 = 41 bytes.
    return sizeof(std::uint32_t) + std::size_t(size) * (wide ? 2 : 1);
}

std::size_t Rounded(std::size_t bytes) {
    // For example, 41 bytes round up to 48.
    return (bytes + kStep - 1) / kStep * kStep;
}

void* Allocate(std::size_t bytes) {
    if (!kPoolBlocks || bytes > TPackedText::kPooledBytes)
        return ::operator new(bytes);
    // For example, 41 bytes round to 48, which selects pools[5]. Free must be given the same raw
    // size so that it reaches that same pool.
    return pools[Rounded(bytes) / kStep - 1].Allocate();
}

void Free(void* block, std::size_t bytes) {
    if (!kPoolBlocks || bytes > TPackedText::kPooledBytes)
        ::operator delete(block);
    else
        pools[Rounded(bytes) / kStep - 1].Free(block);
}

} // namespace

namespace latin1_units {

char16_t NarrowPlain(const char16_t* units, qsizetype size, char* bytes) {
    char16_t largest = 0;
    for (qsizetype i = 0; i < size; ++i) {
        // The maximum is taken from the full unit before it is cut to a byte, so a unit above 0xFF
        // is still reported even though its stored byte is meaningless.
        largest = std::max(largest, units[i]);
        bytes[i] = char(units[i]);
    }
    return largest;
}

bool EqualPlain(const char* bytes, const char16_t* units, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i)
        if (char16_t(static_cast<unsigned char>(bytes[i])) != units[i])
            return false;
    return true;
}

#if defined(__SSE2__)
namespace {

// SSE2 compares 16-bit lanes as signed numbers: units are flipped at their top
// bit so that the signed largest is the unsigned largest.
__m128i flip() {
    // XOR with 0x8000 maps unsigned 0 to signed -32768 and 0xFFFF to 32767, which keeps the order.
    return _mm_set1_epi16(std::int16_t(0x8000));
}

__m128i load(const void* at) {
    return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

// Sixteen units from `at` packed into `bytes` (units above 0xFF become 0xFF);
// answers `largest` widened by them (flipped).
__m128i narrow16(const char16_t* at, char* bytes, __m128i largest) {
    const __m128i a = load(at);
    const __m128i b = load(at + 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), _mm_packus_epi16(a, b));
    return _mm_max_epi16(largest,
                         _mm_max_epi16(_mm_xor_si128(a, flip()), _mm_xor_si128(b, flip())));
}

__m128i narrow8(const char16_t* at, char* bytes, __m128i largest) {
    const __m128i a = load(at);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes), _mm_packus_epi16(a, a));
    return _mm_max_epi16(largest, _mm_xor_si128(a, flip()));
}

// Whether 16 bytes, widened, are the 16 units at `units`.
bool equal16(const char* bytes, const char16_t* units) {
    const __m128i b = load(bytes);
    const __m128i zero = _mm_setzero_si128();
    const __m128i same =
        _mm_and_si128(_mm_cmpeq_epi16(_mm_unpacklo_epi8(b, zero), load(units)),
                      _mm_cmpeq_epi16(_mm_unpackhi_epi8(b, zero), load(units + 8)));
    // Each 16-bit lane yields two mask bits, so 0xFFFF means all eight lanes matched.
    return _mm_movemask_epi8(same) == 0xFFFF;
}

bool equal8(const char* bytes, const char16_t* units) {
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
    const __m128i same = _mm_cmpeq_epi16(_mm_unpacklo_epi8(b, _mm_setzero_si128()), load(units));
    return _mm_movemask_epi8(same) == 0xFFFF;
}

} // namespace

// Whole blocks of 16 (or 8), then one block that ends at the text's end and
// overlaps the one before: the overlapping units are written, or compared, twice.
char16_t Narrow(const char16_t* units, qsizetype size, char* bytes) {
    if (size < 8)
        return NarrowPlain(units, size, bytes);
    // The flipped 0 is the smallest value, so the result for a text is its own largest unit.
    __m128i largest = flip(); // 0, flipped
    if (size < 16) {
        largest = narrow8(units, bytes, largest);
        // For example, with size 11 the first pass covers units 0-7 and the second covers units
        // 3-10, rewriting units 3-7 with the same bytes.
        largest = narrow8(units + size - 8, bytes + size - 8, largest);
    } else {
        qsizetype i = 0;
        for (; i + 16 <= size; i += 16)
            largest = narrow16(units + i, bytes + i, largest);
        if (i < size)
            largest = narrow16(units + size - 16, bytes + size - 16, largest);
    }
    // Three shifts, by 8, 4 and 2 bytes, fold the eight lanes into lane 0. The XOR with 0x8000
    // undoes the flip, and the cast keeps the low 16 bits.
    largest = _mm_max_epi16(largest, _mm_srli_si128(largest, 8));
    largest = _mm_max_epi16(largest, _mm_srli_si128(largest, 4));
    largest = _mm_max_epi16(largest, _mm_srli_si128(largest, 2));
    return char16_t(_mm_cvtsi128_si32(largest) ^ 0x8000);
}

bool Equal(const char* bytes, const char16_t* units, qsizetype size) {
    if (size < 8)
        return EqualPlain(bytes, units, size);
    if (size < 16)
        return equal8(bytes, units) && equal8(bytes + size - 8, units + size - 8);
    qsizetype i = 0;
    for (; i + 16 <= size; i += 16)
        if (!equal16(bytes + i, units + i))
            return false;
    // i equals size exactly when size is a multiple of 16, and then no tail is left to compare.
    return i == size || equal16(bytes + size - 16, units + size - 16);
}
#else
char16_t Narrow(const char16_t* units, qsizetype size, char* bytes) {
    return NarrowPlain(units, size, bytes);
}

bool Equal(const char* bytes, const char16_t* units, qsizetype size) {
    return EqualPlain(bytes, units, size);
}
#endif

} // namespace latin1_units

std::size_t TPackedText::BlockBytes(qsizetype size, bool wide) {
    // An empty text has no block.
    if (size == 0)
        return 0;
    const std::size_t bytes = RawBytes(size, wide);
    // Sizes above kPooledBytes come from operator new unrounded, so they are reported as they are.
    return bytes > kPooledBytes ? bytes : Rounded(bytes);
}

void TPackedText::Clear() {
    if (FBlock)
        Free(FBlock, RawBytes(FBlock->size(), FBlock->wide()));
    FBlock = nullptr;
}

char16_t TPackedText::Write(QStringView value) {
    if (value.isEmpty()) {
        Clear();
        return 0;
    }
    // The new block is filled before the old one goes: value may view this text.
    // Texts are narrowed on the way: nearly every one fits Latin-1, and one that
    // does not is copied again into a wide block.
    const auto* units = reinterpret_cast<const char16_t*>(value.utf16());
    const qsizetype size = value.size();
    // A narrow block is tried first; it is also big enough to hold the narrowed bytes while Narrow
    // writes them.
    auto* block = static_cast<TBlock*>(Allocate(RawBytes(size, false)));
    const char16_t largest = latin1_units::Narrow(units, size, block->bytes());
    if (largest > 0xFF) {
        // The narrow bytes are thrown away and the units are copied unchanged into a block twice
        // as long.
        Free(block, RawBytes(size, false));
        block = static_cast<TBlock*>(Allocate(RawBytes(size, true)));
        std::memcpy(block->bytes(), units, std::size_t(size) * 2);
    }
    // The header is written only now, because the width is known only after Narrow has run.
    block->Header = std::uint32_t(size) << 1 | (largest > 0xFF ? 1u : 0u);
    Clear();
    FBlock = block;
    return largest;
}

qsizetype TPackedText::Size() const {
    return FBlock ? FBlock->size() : 0;
}

QString TTextView::ToString() const {
    if (size == 0)
        return QString();
    // A non-null utf16 means a wide text, copied unit for unit.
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
    return latin1_units::Equal(FBlock->bytes(), reinterpret_cast<const char16_t*>(text.utf16()),
                               text.size());
}

} // namespace ledgrin
