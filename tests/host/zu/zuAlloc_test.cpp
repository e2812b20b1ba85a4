/*
 * Checks the counts of live blocks kept by the tracked and raw allocators, their one-shot injected
 * failures, and the STL adaptor built on raw blocks. The counts are process-wide, so the tests
 * note a total before allocating and compare with it afterwards. Call counters are reset instead,
 * because they are compared with exact numbers. An injected failure stays armed until the next
 * allocation of its kind uses it up, so it is armed directly before the call that should fail.
 */
#include "zuAlloc.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <thread>
#include <vector>

namespace {

TEST(zuAlloc, TrackedBlocksAreCountedByTagSuffix)
{
    const int all = zuTesting::getLiveTrackedAllocations();
    void* a = zuAllocRef::malloc(16, "src/lib/one.cpp", 1);
    // A request for zero bytes still yields a non-null block that counts as live.
    void* b = zuAllocRef::malloc(0, "src/lib/one.cpp", 2);
    void* c = zuAllocRef::malloc(32, "src/lib/two.cpp", 3);
    ASSERT_TRUE(a && b && c);
    std::memset(a, 0xab, 16);

    struct Case {
        const char* tag;
        int expected;
    };
    // A tag matches as a suffix of the file name given to malloc: ".cpp" ends all three names and
    // gives 3, "one" ends none, and "x/src/lib/one.cpp" is longer than any stored name. Only the
    // null tag counts every block, so only it adds the starting total.
    const Case cases[] = {
        {nullptr, all + 3}, {"one.cpp", 2}, {"lib/one.cpp", 2}, {"two.cpp", 1}, {".cpp", 3}, {"one", 0}, {"x/src/lib/one.cpp", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag ? c.tag : "(all)");
        EXPECT_EQ(c.expected, zuTesting::getLiveTrackedAllocations(c.tag));
    }

    zuAllocRef::free(a, "src/lib/one.cpp", 10);
    // The name given to free plays no part in the accounting: this block was counted under one.cpp
    // and leaves that count.
    zuAllocRef::free(b, "elsewhere.cpp", 11);
    zuAllocRef::free(c, nullptr, 0);
    zuAllocRef::free(nullptr, nullptr, 0);
    EXPECT_EQ(all, zuTesting::getLiveTrackedAllocations());
    EXPECT_EQ(0, zuTesting::getLiveTrackedAllocations("one.cpp"));
}

TEST(zuAlloc, InjectedTrackedFailureIsOneShotAndCounted)
{
    zuTesting::resetCallCounters();
    zuTesting::failNextTrackedMalloc();
    EXPECT_EQ(nullptr, zuAllocRef::malloc(8, "fail.cpp", 1));
    EXPECT_EQ(0, zuTesting::getLiveTrackedAllocations("fail.cpp"));
    void* p = zuAllocRef::malloc(8, "fail.cpp", 2);
    EXPECT_NE(nullptr, p);
    zuAllocRef::free(p, "fail.cpp", 3);
    // The refused call is counted too: one refused plus one served makes 2.
    EXPECT_EQ(2u, zuTesting::getTrackedMallocCalls());
}

TEST(zuAlloc, RawBlocksAreCountedAndFailOnce)
{
    zuTesting::resetCallCounters();
    const int live = zuTesting::getLiveRawBlocks();
    void* p = zuAllocRaw::mallocBlock(24);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(live + 1, zuTesting::getLiveRawBlocks());
    zuAllocRaw::freeBlock(p, 24);
    zuAllocRaw::freeBlock(nullptr, 0);
    EXPECT_EQ(live, zuTesting::getLiveRawBlocks());

    zuTesting::failNextRawBlock();
    EXPECT_EQ(nullptr, zuAllocRaw::mallocBlock(24));
    void* q = zuAllocRaw::mallocBlock(0);
    ASSERT_NE(nullptr, q);
    zuAllocRaw::freeBlock(q, 0);
    // Two requests for 24 bytes, one of them refused, and one for zero bytes make 3 calls; freeing
    // null changes no count.
    EXPECT_EQ(3u, zuTesting::getRawBlockCalls());
    EXPECT_EQ(live, zuTesting::getLiveRawBlocks());
}

TEST(zuAlloc, StlAdaptorDrawsRawBlocksAndThrowsWhenOutOfThem)
{
    const int live = zuTesting::getLiveRawBlocks();
    {
        std::list<int, zuAllocSTL<int>> values{1, 2, 3};
        EXPECT_EQ(live + 3, zuTesting::getLiveRawBlocks());
        zuTesting::failNextRawBlock();
        // Each list node is one raw block. The adaptor must turn the null block into an exception,
        // since the list would otherwise build a node at null; the list then keeps its three
        // elements.
        EXPECT_THROW(values.push_back(4), std::bad_alloc);
        EXPECT_EQ(3u, values.size());
    }
    EXPECT_EQ(live, zuTesting::getLiveRawBlocks());
    EXPECT_TRUE(zuAllocSTL<int>() == zuAllocSTL<double>());
}

TEST(zuAlloc, ConcurrentTrackedAllocations)
{
    const int all = zuTesting::getLiveTrackedAllocations();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) {
                void* p = zuAllocRef::malloc(8, "worker.cpp", i);
                void* q = zuAllocRaw::mallocBlock(8);
                zuAllocRaw::freeBlock(q, 8);
                zuAllocRef::free(p, "worker.cpp", i);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Read only after the joins, when none of the 8 x 500 tracked blocks can still be in flight.
    EXPECT_EQ(all, zuTesting::getLiveTrackedAllocations());
}

}  // namespace
