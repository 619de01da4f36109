/*
 * Hands out fixed-size blocks cut one after another from chunks taken with operator new. Allocate
 * first reuses a freed block, then cuts from the newest chunk's unused tail, then starts a new
 * chunk. Free pushes the block onto a list threaded through the blocks' own first bytes.
 */
#include "model/record_pool.h"

#include <cstring>
#include <new>

namespace ledgrin {

void* TRecordPool::Allocate() {
    if (FFreeBlocks) {
        void* block = FFreeBlocks;
        // Pops the head of the free list: the freed block's first bytes hold the next free block's
        // address.
        std::memcpy(&FFreeBlocks, block, sizeof(void*));
        ++FInUse;
        return block;
    }
    if (FEnd - FNext < std::ptrdiff_t(FBlockSize))
        NewChunk();
    void* block = FNext;
    FNext += FBlockSize;
    ++FInUse;
    return block;
}

void TRecordPool::Free(void* block) {
    if (!block)
        return;
    std::memcpy(block, &FFreeBlocks, sizeof(void*));
    FFreeBlocks = block;
    // The free list is emptied with the chunks because every block on it lies inside one of them.
    if (--FInUse == 0)
        ReleaseChunks();
}

void TRecordPool::NewChunk() {
    char* chunk = static_cast<char*>(::operator new(kChunkBytes));
    std::memcpy(chunk, &FNewestChunk, sizeof(void*));
    FNewestChunk = chunk;
    ++FChunkCount;
    FNext = chunk + kChunkHead; // the first bytes link the chunks
    FEnd = chunk + kChunkBytes;
}

void TRecordPool::ReleaseChunks() {
    while (FNewestChunk) {
        void* previous = nullptr;
        std::memcpy(&previous, FNewestChunk, sizeof(void*));
        ::operator delete(FNewestChunk);
        FNewestChunk = previous;
    }
    FChunkCount = 0;
    FFreeBlocks = nullptr;
    FNext = FEnd = nullptr;
}

} // namespace ledgrin
