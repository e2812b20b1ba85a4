// Tile filename resolution allocates nothing once the pattern is parsed:
// no operator new, no malloc, no tracked block, no raw block, over 10 000
// calls of every kind (hits, misses with their notices, level changes,
// every token).
//
// This file replaces the global operator new and delete for the whole test
// program; they count only while a counting window is open. On glibc
// without sanitizers, malloc, calloc and realloc are interposed too (the
// program's definitions win over the C library's for every library of the
// process) and forward to glibc's own entry points. Sanitizers bring their
// own malloc, so there the malloc count is skipped. On Windows each DLL has
// its own copy of the runtime, so the operator new count sees only this
// program's calls and malloc is not counted; the tracked allocator's
// counters hold everywhere.
#include "gridrecords.h"
#include "krdbmdefs.h"
#include "tempdir.h"
#include "testgriddataset.h"
#include "zuNotify.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#if defined(__has_feature)
#  if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#    define KRDBM_TEST_SANITIZED 1
#  endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#  define KRDBM_TEST_SANITIZED 1
#endif
#if defined(__GLIBC__) && !defined(KRDBM_TEST_SANITIZED)
#  define KRDBM_TEST_COUNT_MALLOC 1
#endif
// ThreadSanitizer's runtime defines operator new and delete itself, so a
// program of its own cannot replace them: there operator new is not counted.
#if defined(__has_feature)
#  if __has_feature(thread_sanitizer)
#    define KRDBM_TEST_TSAN 1
#  endif
#endif
#if defined(__SANITIZE_THREAD__)
#  define KRDBM_TEST_TSAN 1
#endif
#if !defined(KRDBM_TEST_TSAN)
#  define KRDBM_TEST_COUNT_NEW 1
#endif

namespace {

std::atomic<bool> g_counting{false};
std::atomic<unsigned long> g_newCalls{0};
std::atomic<unsigned long> g_mallocCalls{0};

#if defined(KRDBM_TEST_COUNT_NEW)
void* countedNew(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        ++g_newCalls;
    return std::malloc(size ? size : 1);
}

// Out of line, so the compiler does not pair a block's free with the
// operator new it inlined.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
void release(void* p) noexcept
{
    std::free(p);
}
#endif

}  // namespace

#if defined(KRDBM_TEST_COUNT_NEW)
void* operator new(std::size_t size)
{
    if (void* p = countedNew(size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    if (void* p = countedNew(size))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return countedNew(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return countedNew(size);
}

void operator delete(void* p) noexcept
{
    release(p);
}

void operator delete[](void* p) noexcept
{
    release(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    release(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    release(p);
}
#endif

#if defined(KRDBM_TEST_COUNT_MALLOC)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);

void* malloc(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        ++g_mallocCalls;
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        ++g_mallocCalls;
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        ++g_mallocCalls;
    return __libc_realloc(p, size);
}
}
#endif

namespace {

struct Allocations {
    unsigned long newCalls;
    unsigned long mallocCalls;
    unsigned long trackedMallocCalls;
    unsigned long rawBlockCalls;
};

// Counts the allocations `work` makes.
template <class Work>
Allocations countAllocations(Work work)
{
    const unsigned long tracked = zuTesting::getTrackedMallocCalls();
    const unsigned long raw = zuTesting::getRawBlockCalls();
    g_newCalls = 0;
    g_mallocCalls = 0;
    g_counting = true;
    work();
    g_counting = false;
    return {g_newCalls.load(), g_mallocCalls.load(), zuTesting::getTrackedMallocCalls() - tracked,
            zuTesting::getRawBlockCalls() - raw};
}

void expectNone(const Allocations& counted)
{
#if defined(KRDBM_TEST_COUNT_NEW)
    EXPECT_EQ(0u, counted.newCalls) << "operator new";
#endif
#if defined(KRDBM_TEST_COUNT_MALLOC)
    EXPECT_EQ(0u, counted.mallocCalls) << "malloc";
#endif
    EXPECT_EQ(0u, counted.trackedMallocCalls) << "tracked allocator";
    EXPECT_EQ(0u, counted.rawBlockCalls) << "raw blocks";
}

class GridDatasetAllocation : public ::testing::Test {
protected:
    GridDatasetAllocation() : dataset(records.grid())
    {
        records.setName("grid");
        records.addLevels(4);
        records.setFileFormat("dds");
        records.setDatasetName("elevation");
        records.setDatasetTitle("Elevation");
    }

    // Tiles of levels 0 to 3 under `relative`, named by `name`.
    void makeTiles(const std::string& relative, std::string (*name)(int, int, int))
    {
        for (int level = 0; level < 4; ++level)
            for (int row = 0; row < (1 << level); ++row)
                for (int col = 0; col < (1 << level); ++col)
                    dir.makeFile(relative + "/" + name(level, col, row));
    }

    // 10 000 calls over every tile of the four levels, level after level
    // and back, each expected to find its file.
    void resolveMany()
    {
        char out[1024];
        int found = 0;
        for (int call = 0; call < 10000; ++call) {
            const int level = (call / 97) % 4;
            const int side = 1 << level;
            const int tile = (call * 7) % (side * side);
            found += dataset.getFilename(level, tile % side, tile / side, out, sizeof(out)) == KR_SUCCESS;
        }
        EXPECT_EQ(10000, found);
    }

    TempDir dir;
    GridRecords records;
    TestGridDataset dataset;
};

// The counters see what they count, so a zero below means something.
TEST(AllocationCounters, SeeAllocationsInTheirWindow)
{
    static void* volatile sink = nullptr;
    const Allocations counted = countAllocations([] {
        sink = new int(1);
        delete static_cast<int*>(sink);
        sink = std::malloc(8);
        std::free(sink);
    });
#if defined(KRDBM_TEST_COUNT_NEW)
    EXPECT_EQ(1u, counted.newCalls);
#endif
#if defined(KRDBM_TEST_COUNT_MALLOC)
    EXPECT_EQ(2u, counted.mallocCalls);  // operator new's own and the direct one
#endif
    static_cast<void>(counted);  // nothing is counted under ThreadSanitizer
}

std::string exampleName(int level, int col, int row)
{
    char name[64];
    std::snprintf(name, sizeof(name), "L%02d/R%d_C%d.dds", level, row, col);
    return name;
}

TEST_F(GridDatasetAllocation, ExamplePatternInTheFirstSearchDirectory)
{
    makeTiles("first", exampleName);
    records.setPattern("L%02d$(LEVEL)/R$(ROW)_C$(COL).$(FILEFORMAT)");
    records.setSearchDirectory(0, (dir.path() + "/first").c_str());
    records.setRootPath(dir.path().c_str());
    ASSERT_EQ(KR_SUCCESS, dataset.preConfigure());

    expectNone(countAllocations([this] { resolveMany(); }));
}

// Every token, with a coverage for the coordinate tokens and a checked
// format; found under the root path after three search directories that
// miss, each miss giving its notice (below the threshold, not captured).
std::string everyTokenName(int level, int col, int row)
{
    // Levels of 2^n by 2^n tiles over 8 by 4 degrees from (10, 40).
    const double lon = 10.0 + 8.0 * col / (1 << level);
    const double lat = 40.0 + 4.0 * row / (1 << level);
    const int lonDeg = static_cast<int>(lon);
    const int latDeg = static_cast<int>(lat);
    const int lonMin = static_cast<int>((lon - lonDeg) * 60.0 + 1e-9);
    const int latMin = static_cast<int>((lat - latDeg) * 60.0 + 1e-9);
    char name[256];
    std::snprintf(name, sizeof(name), "%s/%x/%d_%d_%d_%d/%d_%d/L%d/%s_%s/%d_%d.%s", "elevation", level, lonDeg,
                  lonMin, latDeg, latMin, latDeg, lonDeg, 3 - level, "Elevation", level == 0 ? "L0"
                  : level == 1 ? "L1" : level == 2 ? "L2" : "L3", row, col, "dds");
    return name;
}

TEST_F(GridDatasetAllocation, EveryTokenUnderTheRootPathAfterMisses)
{
    ASSERT_GT(zuNotify::getThreshold(), zuNotify::kNotice) << "the misses' notices would be printed";
    records.setCoverage(10.0, 40.0, 8.0, 4.0);
    makeTiles("root", everyTokenName);
    records.setPattern("$(DSNAME)/%x$(LEVEL)/$(LONDEG)_$(LONMIN)_$(LATDEG)_$(LATMIN)/$(SWLATDEG)_$(SWLONDEG)/"
                       "L$(LEVEL_R)/$(DSTITLE)_$(LEVELNAME)/$(ROW)_$(COL).$(FILEFORMAT)");
    for (int i = 0; i < 3; ++i)
        records.setSearchDirectory(i, dir.makeDir("miss" + std::to_string(i)).c_str());
    records.setRootPath((dir.path() + "/root").c_str());
    ASSERT_EQ(KR_SUCCESS, dataset.preConfigure());

    expectNone(countAllocations([this] { resolveMany(); }));
}

}  // namespace
