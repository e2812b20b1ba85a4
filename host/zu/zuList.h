#ifndef ZU_LIST_H
#define ZU_LIST_H

// The host's linked list, zuList<T>, and zuTryPushBack for it: std::list
// where the C++ standard library is there (the same type, so the
// libraries' interfaces stay as they are; the operation catches its
// std::bad_alloc), the host's own zuLinkedList on a target with the C
// runtime only (ZU_CRT_ONLY, the MSVC-ABI build).
#if ZU_CRT_ONLY

#include "zuLinkedList.h"

template <class T>
using zuList = zuLinkedList<T>;

template <class T>
bool zuTryPushBack(zuLinkedList<T>& list, const T& value)
{
    return list.tryPushBack(value);
}

#else

#include <list>

template <class T>
using zuList = std::list<T>;

template <class T>
bool zuTryPushBack(std::list<T>& list, const T& value)
{
    try {
        list.push_back(value);
        return true;
    } catch (...) {
        return false;
    }
}

#endif

#endif
