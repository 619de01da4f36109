#pragma once

#include <cstddef>

namespace ledgrin {

// Whether pools hand out blocks at all. Sanitizer builds take every block from
// the heap instead, so that a block used after it was freed, or never freed, is
// reported.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPoolBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPoolBlocks = false;
#else
inline constexpr bool kPoolBlocks = true;
#endif
#else
inline constexpr bool kPoolBlocks = true;
#endif

// Storage for many objects of one size, such as the transactions of a large
// statement: they are cut one after the other from big chunks, so that a record
// costs its own size and nothing more (no allocator header, no rounding up), and
// a million of them take a few hundred allocations rather than a million.
//
// A freed block is kept for the next allocation; the chunks go back to the
// system when the last block in use is freed (the list was cleared). For the
// main thread only; never throws except std::bad_alloc. A pool is never
// destroyed, so objects may be freed into it at any time up to the end of the
// program (the account registry deletes what is left when the program ends).
class TRecordPool {
public:
    // blockSize: the size of every object, at least a pointer's. Blocks start at
    // multiples of `alignment` (a power of two from a pointer's size up to
    // alignof(std::max_align_t)): an object
    // that needs only 8 is not rounded up to the 16 of any type.
    explicit constexpr TRecordPool(std::size_t blockSize,
                                   std::size_t alignment = alignof(std::max_align_t))
        : FBlockSize((blockSize + alignment - 1) / alignment * alignment) {}

    void* Allocate();
    void Free(void* block);

    // Blocks in use and chunks held (for tests).
    std::size_t BlocksInUse() const { return FInUse; }
    std::size_t Chunks() const { return FChunkCount; }

private:
    // The chunk's own alignment, where its first block starts.
    static constexpr std::size_t kChunkHead = alignof(std::max_align_t);
    // Above glibc's mmap threshold: a chunk's pages come fresh from the system,
    // are touched only as blocks are cut, and go straight back when it is freed.
    static constexpr std::size_t kChunkBytes = std::size_t(256) * 1024;

    void NewChunk();
    void ReleaseChunks();

    std::size_t FBlockSize;
    std::size_t FInUse = 0;
    std::size_t FChunkCount = 0;
    void* FFreeBlocks = nullptr;  // freed blocks, each holding the next one's address
    char* FNext = nullptr;        // the next block never handed out in the newest chunk
    char* FEnd = nullptr;         // the end of the newest chunk
    void* FNewestChunk = nullptr; // each chunk begins with the address of the one before
};

} // namespace ledgrin
