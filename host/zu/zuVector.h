#ifndef ZU_VECTOR_H
#define ZU_VECTOR_H

// The host's list type, zuVector<T, Alloc>, and the operations that may
// fail to grow it, which report that with their result instead of an
// exception:
//   zuTryPushBack(list, value), zuTryInsert(list, position, value),
//   zuTryReserve(list, capacity), zuTryAssign(list, other).
//
// Where the C++ standard library is there, zuVector is std::vector (the
// same type, so the libraries' interfaces and speed stay as they are) and
// the operations catch its std::bad_alloc and std::length_error. On a target
// with the C runtime only (ZU_CRT_ONLY, the MSVC-ABI build) zuVector is the
// host's own zuArray, whose growing operations report failure themselves.
#if ZU_CRT_ONLY

#include "zuArray.h"

template <class T, class Alloc = zuCrtAllocator<T>>
using zuVector = zuArray<T, Alloc>;

template <class T, class Alloc>
bool zuTryPushBack(zuArray<T, Alloc>& list, const T& value)
{
    return list.tryPushBack(value);
}

template <class T, class Alloc>
bool zuTryInsert(zuArray<T, Alloc>& list, typename zuArray<T, Alloc>::const_iterator position, const T& value)
{
    return list.tryInsert(position, value);
}

template <class T, class Alloc>
bool zuTryReserve(zuArray<T, Alloc>& list, std::size_t capacity)
{
    return list.tryReserve(capacity);
}

template <class T, class Alloc>
bool zuTryAssign(zuArray<T, Alloc>& list, const zuArray<T, Alloc>& other)
{
    return list.tryAssign(other);
}

#else

#include <cstddef>
#include <memory>
#include <vector>

template <class T, class Alloc = std::allocator<T>>
using zuVector = std::vector<T, Alloc>;

template <class T, class Alloc>
bool zuTryPushBack(std::vector<T, Alloc>& list, const T& value)
{
    try {
        list.push_back(value);
        return true;
    } catch (...) {
        return false;
    }
}

template <class T, class Alloc>
bool zuTryInsert(std::vector<T, Alloc>& list, typename std::vector<T, Alloc>::const_iterator position,
                 const T& value)
{
    try {
        list.insert(position, value);
        return true;
    } catch (...) {
        // A vector insertion that throws leaves the vector unchanged.
        return false;
    }
}

template <class T, class Alloc>
bool zuTryReserve(std::vector<T, Alloc>& list, std::size_t capacity)
{
    try {
        list.reserve(capacity);
        return true;
    } catch (...) {
        return false;
    }
}

template <class T, class Alloc>
bool zuTryAssign(std::vector<T, Alloc>& list, const std::vector<T, Alloc>& other)
{
    try {
        list = other;
        return true;
    } catch (...) {
        return false;
    }
}

#endif

#endif
