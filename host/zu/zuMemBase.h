#ifndef ZU_MEMBASE_H
#define ZU_MEMBASE_H

#include "zu_export.h"
#include "zuAtomic.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// Base of every reference-counted host object.
//
// A new object has count 0; ref() raises it, unref() lowers it and destroys
// the object once it reaches 0 or below, so a fresh object that nobody ever
// ref()'d ends with a single unref(). Objects are allocated with the class's
// own operator new, which returns null (no exception) when memory runs out;
// a new-expression then yields null and runs no constructor.
class ZU_EXPORT zuMemBase {
public:
    virtual int ref() const;
    virtual int unref() const;
    virtual int getRef() const;
    // Bytes asked of operator new for this object, and bytes reserved for it;
    // 0 for an object that did not come from zuMemBase::operator new.
    virtual unsigned int getSizeRequested() const;
    virtual unsigned int getSizeAllocated() const;

    // The host declares the allocation functions with unsigned int sizes:
    // its own platform is 32-bit Windows, where std::size_t is unsigned int.
    // A class's operator new must take std::size_t, so on wider targets (the
    // 64-bit builds) the stand-in takes std::size_t; see the check below.
#if SIZE_MAX == UINT_MAX
    static void* operator new(unsigned int size) noexcept;
    static void operator delete(void* p, unsigned int size) noexcept;
#else
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size) noexcept;
#endif

    zuMemBase(const zuMemBase&) = delete;
    zuMemBase& operator=(const zuMemBase&) = delete;

protected:
    zuMemBase();
    virtual ~zuMemBase();

private:
    mutable zuAtomic<int> m_refCount;
    unsigned int m_sizeRequested;
    unsigned int m_sizeAllocated;
};

#if SIZE_MAX == UINT_MAX
static_assert(std::is_same<std::size_t, unsigned int>::value,
              "zuMemBase::operator new(unsigned int) is the host's allocation function, "
              "valid only where std::size_t is unsigned int");
#else
static_assert(sizeof(std::size_t) > sizeof(unsigned int),
              "zuMemBase::operator new takes std::size_t here: the host's operator new(unsigned int) "
              "is an allocation function only where std::size_t is unsigned int (32-bit Windows), "
              "and std::size_t is wider on this target");
#endif

#endif
