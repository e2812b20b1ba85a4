/*
 * Hands out two kinds of heap block and keeps the figures the tests read. A tracked block is
 * entered by address, with a copy of its tag, in a table behind one mutex, so a pointer the table
 * does not hold is refused on free. A raw block carries its size in a header instead and takes no
 * lock here. Both paths report to zuTestingState first, and a failure consumed there returns null
 * before the heap is touched. The build picks a list or a map for the table, with the same
 * operations either way.
 */
#include "zuAlloc.h"
#include "zuMutex.h"
#include "zuTesting.h"
#include "zuTestingState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool endsWith(const char* text, std::size_t length, const char* tail)
{
    // The length test comes first so the compare cannot start before the text: tail "b.cpp" (5)
    // against "a/b.cpp" (7) starts at offset 2. An empty tail matches any text.
    const std::size_t tailLength = std::strlen(tail);
    return length >= tailLength && std::memcmp(text + length - tailLength, tail, tailLength) == 0;
}

}  // namespace

#if ZU_CRT_ONLY

#include "zuVector.h"

namespace {

// Live tracked blocks with their tags (copied). No ordered map on this
// target: a list, searched from its end, where the blocks made last are.
class TrackedTable {
public:
    bool add(void* block, const char* tag)
    {
        const std::size_t length = std::strlen(tag);
        char* copy = static_cast<char*>(std::malloc(length + 1));
        if (!copy)
            return false;
        std::memcpy(copy, tag, length + 1);
        // The entry takes over the copy only if the push succeeds; otherwise nothing else would
        // free it.
        if (!zuTryPushBack(m_entries, Entry{block, copy, length})) {
            std::free(copy);
            return false;
        }
        return true;
    }
    bool remove(void* block)
    {
        // The counter stays one above the index because size_t cannot go below zero: three entries
        // are visited as 2, 1, 0.
        for (std::size_t i = m_entries.size(); i > 0; --i) {
            if (m_entries[i - 1].block == block) {
                // Erasing does not free the tag, since Entry has no destructor, so it goes first.
                std::free(m_entries[i - 1].tag);
                m_entries.erase(m_entries.cbegin() + (i - 1));
                return true;
            }
        }
        return false;
    }
    int count(const char* tail) const
    {
        int count = 0;
        for (const Entry& entry : m_entries) {
            if (!tail || endsWith(entry.tag, entry.tagLength, tail))
                ++count;
        }
        return count;
    }

private:
    struct Entry {
        void* block;
        char* tag;
        std::size_t tagLength;
    };
    zuVector<Entry> m_entries;
};

}  // namespace

#else

#include <map>
#include <string>

namespace {

// Live tracked blocks by address, with their tags.
class TrackedTable {
public:
    bool add(void* block, const char* tag)
    {
        // Making the map node or the string may throw; false lets the caller report null, as with
        // the list.
        try {
            m_tags[block] = tag;
        } catch (...) {
            return false;
        }
        return true;
    }
    bool remove(void* block) { return m_tags.erase(block) != 0; }
    int count(const char* tail) const
    {
        // A null tail counts every block.
        if (!tail)
            return static_cast<int>(m_tags.size());
        int count = 0;
        for (const auto& entry : m_tags) {
            if (endsWith(entry.second.data(), entry.second.size(), tail))
                ++count;
        }
        return count;
    }

private:
    std::map<void*, std::string> m_tags;
};

}  // namespace

#endif

namespace {

// Never destroyed, so blocks freed during exit still find it.
struct TrackedBlocks {
    zuMutex mutex;
    TrackedTable table;
};

TrackedBlocks& trackedBlocks()
{
    static TrackedBlocks* instance = new TrackedBlocks;
    return *instance;
}

// Raw blocks carry their size in front of them, so freeBlock can check it.
union RawHeader {
    std::size_t size;
    // Widens the header to the strictest standard alignment, so the memory behind it is aligned
    // too.
    std::max_align_t align;
};

}  // namespace

void* zuAllocRef::malloc(unsigned int size, const char* file, int)
{
    zuTestingState::countTrackedMalloc();
    if (zuTestingState::consumeFailure(zuTestingState::kTrackedMalloc))
        return nullptr;
    // malloc(0) may return null, which would look like a failure, so zero asks for one byte.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        return nullptr;
    TrackedBlocks& tracked = trackedBlocks();
    zuLockGuard<zuMutex> lock(tracked.mutex);
    // A block that cannot be entered is given back, because free would refuse it later.
    if (!tracked.table.add(p, file ? file : "")) {
        std::free(p);
        return nullptr;
    }
    return p;
}

void zuAllocRef::free(void* p, const char*, int)
{
    if (!p)
        return;
    TrackedBlocks& tracked = trackedBlocks();
    zuLockGuard<zuMutex> lock(tracked.mutex);
    // The entry must go before the memory does: once freed, the address may be handed to another
    // thread, whose new entry would clash with the old one.
    if (!tracked.table.remove(p)) {
        std::fprintf(stderr, "zuAllocRef::free - %p is not a tracked block\n", p);
        return;
    }
    std::free(p);
}

void* zuAllocRaw::mallocBlock(std::size_t size)
{
    zuTestingState::countRawBlock();
    if (zuTestingState::consumeFailure(zuTestingState::kRawBlock))
        return nullptr;
    // Keeps the sum below from wrapping to a small number; with a 16-byte header the 16 largest
    // sizes are refused.
    if (size > static_cast<std::size_t>(-1) - sizeof(RawHeader))
        return nullptr;
    RawHeader* header = static_cast<RawHeader*>(std::malloc(sizeof(RawHeader) + size));
    if (!header)
        return nullptr;
    header->size = size;
    zuTestingState::addLiveRawBlocks(1);
    return header + 1;
}

void zuAllocRaw::freeBlock(void* p, std::size_t size)
{
    if (!p)
        return;
    RawHeader* header = static_cast<RawHeader*>(p) - 1;
    if (header->size != size) {
        // A caller that gives the wrong size has corrupted its bookkeeping.
        std::fprintf(stderr, "zuAllocRaw::freeBlock - block of %llu bytes freed as %llu bytes\n",
                     static_cast<unsigned long long>(header->size), static_cast<unsigned long long>(size));
        std::abort();
    }
    std::free(header);
    zuTestingState::addLiveRawBlocks(-1);
}

// The tag is matched as an ending, so "b.cpp" counts blocks tagged "a/b.cpp" and "ab.cpp" alike.
int zuTesting::getLiveTrackedAllocations(const char* tag)
{
    TrackedBlocks& tracked = trackedBlocks();
    zuLockGuard<zuMutex> lock(tracked.mutex);
    return tracked.table.count(tag);
}
