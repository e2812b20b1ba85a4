#ifndef ZU_MEMBASE_H
#define ZU_MEMBASE_H

#include "zu_export.h"

#include <atomic>
#include <cstddef>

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

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size) noexcept;

    zuMemBase(const zuMemBase&) = delete;
    zuMemBase& operator=(const zuMemBase&) = delete;

protected:
    zuMemBase();
    virtual ~zuMemBase();

private:
    mutable std::atomic<int> m_refCount;
    unsigned int m_sizeRequested;
    unsigned int m_sizeAllocated;
};

#endif
