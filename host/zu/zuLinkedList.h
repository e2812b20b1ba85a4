#ifndef ZU_LINKEDLIST_H
#define ZU_LINKEDLIST_H

#include <cstddef>
#include <cstdlib>
#include <new>

// A doubly linked list of T over the C runtime's heap: the host's instance
// list for a target without the C++ standard library (see zuList.h). A
// position stays valid until its own element is erased. tryPushBack reports
// with its result whether the element could be added.
template <class T>
class zuLinkedList {
    struct Link {
        Link* prev;
        Link* next;
    };
    struct Node : Link {
        T value;
    };

public:
    class const_iterator {
    public:
        const_iterator() : m_link(nullptr) {}
        const T& operator*() const { return static_cast<const Node*>(m_link)->value; }
        const_iterator& operator++()
        {
            m_link = m_link->next;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_link == other.m_link; }
        bool operator!=(const const_iterator& other) const { return m_link != other.m_link; }

    private:
        friend class zuLinkedList;
        explicit const_iterator(const Link* link) : m_link(link) {}
        const Link* m_link;
    };

    zuLinkedList() : m_end{&m_end, &m_end}, m_size(0) {}
    ~zuLinkedList()
    {
        while (m_end.next != &m_end)
            erase(begin());
    }
    zuLinkedList(const zuLinkedList&) = delete;
    zuLinkedList& operator=(const zuLinkedList&) = delete;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const_iterator begin() const { return const_iterator(m_end.next); }
    const_iterator end() const { return const_iterator(&m_end); }

    bool tryPushBack(const T& value)
    {
        void* block = std::malloc(sizeof(Node));
        if (!block)
            return false;
        Node* node = ::new (block) Node;
        node->value = value;
        node->prev = m_end.prev;
        node->next = &m_end;
        m_end.prev->next = node;
        m_end.prev = node;
        ++m_size;
        return true;
    }

    const_iterator erase(const_iterator position)
    {
        Link* link = const_cast<Link*>(position.m_link);
        Link* next = link->next;
        link->prev->next = next;
        next->prev = link->prev;
        Node* node = static_cast<Node*>(link);
        node->~Node();
        std::free(node);
        --m_size;
        return const_iterator(next);
    }

private:
    Link m_end;
    std::size_t m_size;
};

#endif
