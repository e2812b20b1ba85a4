#include "zuMemBase.h"
#include "zuTestingState.h"

#include <climits>
#include <cstdlib>

namespace {

// Blocks operator new handed out on this thread whose constructor has not
// run yet, with the size asked for each; the constructor that runs in a
// block picks its size up. Several can be pending when a constructor
// argument is itself a new object.
struct PendingBlock {
    void* block;
    std::size_t size;
};
constexpr int kMaxPendingBlocks = 8;
thread_local PendingBlock t_pending[kMaxPendingBlocks] = {};
thread_local int t_nextPending = 0;

void addPending(void* block, std::size_t size)
{
    t_pending[t_nextPending] = PendingBlock{block, size};
    t_nextPending = (t_nextPending + 1) % kMaxPendingBlocks;
}

// The size recorded for `block`, which stops being pending; 0 if none.
std::size_t takePending(const void* block)
{
    for (PendingBlock& pending : t_pending) {
        if (pending.block == block) {
            const std::size_t size = pending.size;
            pending = PendingBlock{nullptr, 0};
            return size;
        }
    }
    return 0;
}

unsigned int clampToUnsigned(std::size_t size)
{
    return size > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(size);
}

}  // namespace

zuMemBase::zuMemBase() : m_refCount(0), m_sizeRequested(0), m_sizeAllocated(0)
{
    m_sizeRequested = clampToUnsigned(takePending(this));
    m_sizeAllocated = m_sizeRequested;
}

zuMemBase::~zuMemBase() = default;

int zuMemBase::ref() const
{
    return ++m_refCount;
}

int zuMemBase::unref() const
{
    const int count = --m_refCount;
    if (count <= 0)
        delete this;
    return count;
}

int zuMemBase::getRef() const
{
    return m_refCount.load();
}

unsigned int zuMemBase::getSizeRequested() const
{
    return m_sizeRequested;
}

unsigned int zuMemBase::getSizeAllocated() const
{
    return m_sizeAllocated;
}

void* zuMemBase::operator new(std::size_t size) noexcept
{
    if (zuTestingState::consumeFailure(zuTestingState::kMemBaseNew))
        return nullptr;
    void* p = std::malloc(size ? size : 1);
    if (!p)
        return nullptr;
    addPending(p, size);
    zuTestingState::addLiveMemBaseObjects(1);
    return p;
}

void zuMemBase::operator delete(void* p, std::size_t) noexcept
{
    if (!p)
        return;
    takePending(p);  // a constructor that threw leaves its block pending
    std::free(p);
    zuTestingState::addLiveMemBaseObjects(-1);
}
