#ifndef ZU_ARRAY_H
#define ZU_ARRAY_H

#include <cstddef>
#include <cstdlib>
#include <new>

// Blocks from the C runtime's heap, for a zuArray without another allocator.
template <class T>
class zuCrtAllocator {
public:
    using value_type = T;

    zuCrtAllocator() noexcept = default;
    template <class U>
    zuCrtAllocator(const zuCrtAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) noexcept
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            return nullptr;
        return static_cast<T*>(std::malloc(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
};

// A contiguous, growable array of T whose storage comes from Alloc (its
// allocate returns null when no block can be had). The host's list for a
// target without the C++ standard library (see zuVector.h): the operations
// std::vector has, except that the ones that grow the array report with
// their result whether it grew, and a failed one leaves it as it was.
template <class T, class Alloc = zuCrtAllocator<T>>
class zuArray {
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    zuArray() noexcept : m_data(nullptr), m_size(0), m_capacity(0) {}
    ~zuArray()
    {
        clear();
        release(m_data, m_capacity);
    }
    zuArray(const zuArray&) = delete;
    zuArray& operator=(const zuArray&) = delete;

    size_type size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T& operator[](size_type index) { return m_data[index]; }
    const T& operator[](size_type index) const { return m_data[index]; }
    T& back() { return m_data[m_size - 1]; }
    const T& back() const { return m_data[m_size - 1]; }

    iterator begin() { return m_data; }
    iterator end() { return m_data + m_size; }
    const_iterator begin() const { return m_data; }
    const_iterator end() const { return m_data + m_size; }
    const_iterator cbegin() const { return m_data; }
    const_iterator cend() const { return m_data + m_size; }

    // Room for `capacity` elements; false when it cannot be had.
    bool tryReserve(size_type capacity)
    {
        if (capacity <= m_capacity)
            return true;
        T* data = Alloc().allocate(capacity);
        if (!data)
            return false;
        for (size_type i = 0; i < m_size; ++i) {
            ::new (static_cast<void*>(data + i)) T(m_data[i]);
            m_data[i].~T();
        }
        release(m_data, m_capacity);
        m_data = data;
        m_capacity = capacity;
        return true;
    }

    // Inserts a copy of `value` before `position`; false when the array
    // cannot grow.
    bool tryInsert(const_iterator position, const T& value)
    {
        const size_type index = static_cast<size_type>(position - m_data);
        // `value` may be an element: copy it before the storage moves.
        const T copy(value);
        if (m_size == m_capacity && !grow())
            return false;
        if (index == m_size) {
            ::new (static_cast<void*>(m_data + m_size)) T(copy);
        } else {
            ::new (static_cast<void*>(m_data + m_size)) T(m_data[m_size - 1]);
            for (size_type i = m_size - 1; i > index; --i)
                m_data[i] = m_data[i - 1];
            m_data[index] = copy;
        }
        ++m_size;
        return true;
    }
    bool tryPushBack(const T& value) { return tryInsert(cend(), value); }

    // This array as a copy of `other`; false, with this array unchanged,
    // when the room cannot be had.
    bool tryAssign(const zuArray& other)
    {
        if (&other == this)
            return true;
        if (other.m_size > m_capacity) {
            zuArray copy;
            if (!copy.tryReserve(other.m_size))
                return false;
            for (const T& value : other)
                copy.tryPushBack(value);
            swap(copy);
            return true;
        }
        clear();
        for (const T& value : other)
            tryPushBack(value);
        return true;
    }

    // Removes the element at `position`; the later ones move one place up.
    iterator erase(const_iterator position)
    {
        const size_type index = static_cast<size_type>(position - m_data);
        for (size_type i = index; i + 1 < m_size; ++i)
            m_data[i] = m_data[i + 1];
        m_data[--m_size].~T();
        return m_data + index;
    }

    void clear()
    {
        while (m_size > 0)
            m_data[--m_size].~T();
    }

    void swap(zuArray& other) noexcept
    {
        T* data = m_data;
        m_data = other.m_data;
        other.m_data = data;
        const size_type size = m_size;
        m_size = other.m_size;
        other.m_size = size;
        const size_type capacity = m_capacity;
        m_capacity = other.m_capacity;
        other.m_capacity = capacity;
    }

private:
    bool grow()
    {
        const size_type limit = static_cast<size_type>(-1) / sizeof(T);
        if (m_capacity >= limit)
            return false;
        const size_type capacity = m_capacity == 0 ? 4 : m_capacity > limit / 2 ? limit : m_capacity * 2;
        return tryReserve(capacity);
    }
    static void release(T* data, size_type capacity)
    {
        if (data)
            Alloc().deallocate(data, capacity);
    }

    T* m_data;
    size_type m_size;
    size_type m_capacity;
};

#endif
