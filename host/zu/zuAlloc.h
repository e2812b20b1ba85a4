#ifndef ZU_ALLOC_H
#define ZU_ALLOC_H

#include "zu_export.h"

#include <cstddef>
#include <new>

// Tracked allocation: every block is tagged with the source file and line
// that asked for it, so the host can tell who holds memory. Null when memory
// runs out.
class ZU_EXPORT zuAllocRef {
public:
    static void* malloc(unsigned int size, const char* file, int line);
    static void free(void* p, const char* file, int line);
};

// Raw blocks for containers. freeBlock is given the size that mallocBlock
// was asked for. Null when memory runs out.
class ZU_EXPORT zuAllocRaw {
public:
    static void* mallocBlock(std::size_t size);
    static void freeBlock(void* p, std::size_t size);
};

// Standard allocator over zuAllocRaw, for the host's and the module's lists
// (zuVector). Throws std::bad_alloc when a block cannot be had, as standard
// containers expect; on a target with the C runtime only (ZU_CRT_ONLY, no
// exceptions) returns null instead, which the host's own zuArray checks.
template <class T>
class zuAllocSTL {
public:
    using value_type = T;

    zuAllocSTL() noexcept = default;
    template <class U>
    zuAllocSTL(const zuAllocSTL<U>&) noexcept {}

#if ZU_CRT_ONLY
    T* allocate(std::size_t n) noexcept
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            return nullptr;
        return static_cast<T*>(zuAllocRaw::mallocBlock(n * sizeof(T)));
    }
#else
    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        void* p = zuAllocRaw::mallocBlock(n * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
#endif
    void deallocate(T* p, std::size_t n) noexcept { zuAllocRaw::freeBlock(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const zuAllocSTL<U>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const zuAllocSTL<U>&) const noexcept { return false; }
};

#endif
