#include "model/record_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

using namespace ledgrin;

TEST(RecordPool, HandsOutDistinctBlocksAndReusesFreedOnes) {
    TRecordPool pool(40);
    std::vector<void*> blocks;
    for (int i = 0; i < 20000; ++i) { // several chunks
        void* b = pool.Allocate();
        std::memset(b, 0xAB, 40); // the whole block is usable
        blocks.push_back(b);
    }
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (void* b : blocks)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), 0u);
    EXPECT_GT(pool.Chunks(), 1u);
    const std::size_t chunks = pool.Chunks();

    void* freed = blocks[123];
    pool.Free(freed);
    EXPECT_EQ(pool.Allocate(), freed);
    EXPECT_EQ(pool.Chunks(), chunks);
    EXPECT_EQ(pool.BlocksInUse(), blocks.size());

    // The last free gives every chunk back; the pool works on afterwards.
    for (void* b : blocks)
        pool.Free(b);
    EXPECT_EQ(pool.BlocksInUse(), 0u);
    EXPECT_EQ(pool.Chunks(), 0u);
    void* again = pool.Allocate();
    EXPECT_NE(again, nullptr);
    pool.Free(again);
    pool.Free(nullptr);
    EXPECT_EQ(pool.Chunks(), 0u);
}
