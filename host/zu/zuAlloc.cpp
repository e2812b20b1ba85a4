#include "zuAlloc.h"
#include "zuTesting.h"
#include "zuTestingState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

struct TrackedBlock {
    unsigned int size;
    std::string tag;
};

// Live tracked blocks by address. Never destroyed, so blocks freed during
// exit still find it.
struct TrackedBlocks {
    std::mutex mutex;
    std::map<void*, TrackedBlock> blocks;
};

TrackedBlocks& trackedBlocks()
{
    static TrackedBlocks* instance = new TrackedBlocks;
    return *instance;
}

bool endsWith(const std::string& text, const char* tail)
{
    const std::size_t length = std::strlen(tail);
    return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

// Raw blocks carry their size in front of them, so freeBlock can check it.
union RawHeader {
    std::size_t size;
    std::max_align_t align;
};

}  // namespace

void* zuAllocRef::malloc(unsigned int size, const char* file, int)
{
    zuTestingState::countTrackedMalloc();
    if (zuTestingState::consumeFailure(zuTestingState::kTrackedMalloc))
        return nullptr;
    void* p = std::malloc(size ? size : 1);
    if (!p)
        return nullptr;
    TrackedBlocks& tracked = trackedBlocks();
    std::lock_guard<std::mutex> lock(tracked.mutex);
    try {
        tracked.blocks[p] = TrackedBlock{size, file ? file : ""};
    } catch (...) {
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
    std::lock_guard<std::mutex> lock(tracked.mutex);
    auto it = tracked.blocks.find(p);
    if (it == tracked.blocks.end()) {
        std::fprintf(stderr, "zuAllocRef::free - %p is not a tracked block\n", p);
        return;
    }
    tracked.blocks.erase(it);
    std::free(p);
}

void* zuAllocRaw::mallocBlock(std::size_t size)
{
    zuTestingState::countRawBlock();
    if (zuTestingState::consumeFailure(zuTestingState::kRawBlock))
        return nullptr;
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

int zuTesting::getLiveTrackedAllocations(const char* tag)
{
    TrackedBlocks& tracked = trackedBlocks();
    std::lock_guard<std::mutex> lock(tracked.mutex);
    if (!tag)
        return static_cast<int>(tracked.blocks.size());
    int count = 0;
    for (const auto& entry : tracked.blocks) {
        if (endsWith(entry.second.tag, tag))
            ++count;
    }
    return count;
}
