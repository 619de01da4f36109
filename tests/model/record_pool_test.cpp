#include "model/record_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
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

// A pool told its objects need 8 bytes lays them 8 apart rather than 16, which
// is what keeps a 120-byte record from costing 128.
TEST(RecordPool, BlocksFollowTheAlignmentAsked) {
    struct TCase {
        std::size_t size, alignment, stride;
    };
    const TCase cases[] = {{120, 8, 120}, {120, 16, 128}, {12, 8, 16}, {8, 8, 8}, {40, 16, 48}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " aligned " + std::to_string(c.alignment));
        TRecordPool pool(c.size, c.alignment);
        char* first = static_cast<char*>(pool.Allocate());
        char* second = static_cast<char*>(pool.Allocate());
        EXPECT_EQ(std::size_t(second - first), c.stride);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % c.alignment, 0u);
        pool.Free(first);
        pool.Free(second);
        EXPECT_EQ(pool.Chunks(), 0u);
    }
}
