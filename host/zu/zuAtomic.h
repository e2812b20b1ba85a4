#ifndef ZU_ATOMIC_H
#define ZU_ATOMIC_H

// The host's atomic value: std::atomic where the C++ standard library is
// there; on a target with the C runtime only (ZU_CRT_ONLY, the MSVC-ABI
// build) a class of the same operations over Windows' Interlocked*
// intrinsics, for values of one or four bytes (bool, int, unsigned long:
// long is four bytes on Windows). Every operation is a full barrier.
#if ZU_CRT_ONLY

#include <intrin.h>

template <class T>
class zuAtomic {
    static_assert(sizeof(T) == 1 || sizeof(T) == 4, "zuAtomic holds values of one or four bytes");

public:
    constexpr zuAtomic() noexcept : m_value() {}
    constexpr zuAtomic(T value) noexcept : m_value(value) {}
    zuAtomic(const zuAtomic&) = delete;
    zuAtomic& operator=(const zuAtomic&) = delete;

    T load() const noexcept
    {
        if constexpr (sizeof(T) == 1)
            return static_cast<T>(_InterlockedOr8(bytePointer(), 0));
        else
            return static_cast<T>(_InterlockedOr(longPointer(), 0));
    }
    T exchange(T value) noexcept
    {
        if constexpr (sizeof(T) == 1)
            return static_cast<T>(_InterlockedExchange8(bytePointer(), static_cast<char>(value)));
        else
            return static_cast<T>(_InterlockedExchange(longPointer(), static_cast<long>(value)));
    }
    void store(T value) noexcept { exchange(value); }
    operator T() const noexcept { return load(); }
    T operator=(T value) noexcept
    {
        store(value);
        return value;
    }
    // The counting operations, for four-byte values.
    T operator++() noexcept { return static_cast<T>(_InterlockedIncrement(longPointer())); }
    T operator--() noexcept { return static_cast<T>(_InterlockedDecrement(longPointer())); }
    T operator+=(T delta) noexcept
    {
        const long step = static_cast<long>(delta);
        return static_cast<T>(_InterlockedExchangeAdd(longPointer(), step) + step);
    }

private:
    volatile long* longPointer() const noexcept
    {
        return reinterpret_cast<volatile long*>(const_cast<T*>(&m_value));
    }
    volatile char* bytePointer() const noexcept
    {
        return reinterpret_cast<volatile char*>(const_cast<T*>(&m_value));
    }

    alignas(sizeof(T)) T m_value;
};

#else

#include <atomic>

template <class T>
using zuAtomic = std::atomic<T>;

#endif

#endif
