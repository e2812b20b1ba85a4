// The shared listing cache: one read per directory while lines use it, a
// read again once it was dropped, and one read for threads that ask at once.
#include "check/ListingCache.h"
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

// Lines that each ask for many directories (here ones that do not exist):
// what the cache keeps stays near its budget instead of growing with the
// directories of the whole window, and the directory every line uses is
// read once all the same, though it alone is over the budget.
TEST(ListingCache, KeepsToItsBudgetButNotAtTheCostOfTheDirectoriesInUse)
{
    TempDir dir;
    for (int i = 0; i < 1000; ++i)
        dir.makeFile("flat/t" + std::to_string(i));
    const std::string flat = dir.path() + "/flat";
    const std::size_t budget = 16 << 10;
    ListingCache cache(1000, 2, budget);
    const int lines = 100;
    const int perLine = 100;
    for (int line = 0; line < lines; ++line) {
        cache.release(static_cast<std::uint64_t>(line));
        ASSERT_EQ(1000u, cache.get(flat, static_cast<std::uint64_t>(line))->numNames());
        for (int k = 0; k < perLine; ++k) {
            const std::string absent = dir.path() + "/absent/" + std::to_string(line * perLine + k);
            ASSERT_EQ(tiles::DirectoryListing::kAbsent, cache.get(absent, static_cast<std::uint64_t>(line))->status());
        }
    }
    EXPECT_EQ(1u + lines * perLine, cache.numReads());
    // What the last three lines asked for (the two in flight before the
    // last and the last), not the 10 000 directories of the window.
    EXPECT_LE(cache.numKept(), 3u * perLine + 1);
    // Two lines on, none of it is in use: what is kept fits the budget.
    cache.release(lines + 2);
    EXPECT_LE(cache.bytesKept(), budget);
    EXPECT_GT(cache.numKept(), 0u);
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
