// The shared listing cache: one read per directory while lines use it, a
// read again once it was dropped, and one read for threads that ask at once.
#include "ListingCache.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using tiles::ListingCache;

TEST(ListingCache, KeepsAListingWhileRecentLinesUseIt)
{
    TempDir dir;
    const std::string flat = dir.makeDir("flat");
    dir.makeFile("flat/a.dds");
    ListingCache cache(4);
    for (std::uint64_t line = 0; line < 100; ++line) {
        cache.release(line);
        ASSERT_EQ(1u, cache.get(flat, line)->numNames());
    }
    EXPECT_EQ(1u, cache.numReads());

    // Last used by line 99: kept through line 103, the window's end.
    cache.release(103);
    cache.get(flat, 103);
    EXPECT_EQ(1u, cache.numReads());
    // Unused by lines 104 to 108: dropped, and read again when asked.
    cache.release(108);
    cache.get(flat, 108);
    EXPECT_EQ(2u, cache.numReads());
}

TEST(ListingCache, ThreadsAskingAtOnceShareOneRead)
{
    TempDir dir;
    for (int i = 0; i < 200; ++i)
        dir.makeFile("big/t" + std::to_string(i));
    ListingCache cache(4);
    std::vector<std::thread> threads;
    std::vector<std::size_t> names(8, 0);
    for (std::size_t i = 0; i < names.size(); ++i)
        threads.emplace_back([&, i] { names[i] = cache.get(dir.path() + "/big", 0)->numNames(); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(std::vector<std::size_t>(8, 200), names);
    EXPECT_EQ(1u, cache.numReads());
}

}  // namespace
