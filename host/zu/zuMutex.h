#ifndef ZU_MUTEX_H
#define ZU_MUTEX_H

// The host's locks: zuMutex, zuRecursiveMutex and the scope guard
// zuLockGuard. They are the C++ standard library's where it is there; on a
// target with the C runtime only (ZU_CRT_ONLY, the MSVC-ABI build) they are
// Windows' own: a slim reader/writer lock, held exclusively, and a critical
// section (recursive).
#if ZU_CRT_ONLY

#include "zu_export.h"

class ZU_EXPORT zuMutex {
public:
    // Constant-initialised (an SRWLOCK starts as a null pointer), so a
    // static zuMutex needs no initialiser.
    constexpr zuMutex() noexcept : m_lock(nullptr) {}
    zuMutex(const zuMutex&) = delete;
    zuMutex& operator=(const zuMutex&) = delete;

    void lock();
    void unlock();

private:
    void* m_lock;
};

class ZU_EXPORT zuRecursiveMutex {
public:
    zuRecursiveMutex();
    ~zuRecursiveMutex();
    zuRecursiveMutex(const zuRecursiveMutex&) = delete;
    zuRecursiveMutex& operator=(const zuRecursiveMutex&) = delete;

    void lock();
    void unlock();

private:
    // A CRITICAL_SECTION (40 bytes on 64-bit Windows, 24 on 32-bit).
    alignas(void*) unsigned char m_section[40];
};

template <class Mutex>
class zuLockGuard {
public:
    explicit zuLockGuard(Mutex& mutex) : m_mutex(mutex) { m_mutex.lock(); }
    ~zuLockGuard() { m_mutex.unlock(); }
    zuLockGuard(const zuLockGuard&) = delete;
    zuLockGuard& operator=(const zuLockGuard&) = delete;

private:
    Mutex& m_mutex;
};

#else

#include <mutex>

using zuMutex = std::mutex;
using zuRecursiveMutex = std::recursive_mutex;
template <class Mutex>
using zuLockGuard = std::lock_guard<Mutex>;

#endif

#endif
