#ifndef KRDBM_COUNTEDREF_H
#define KRDBM_COUNTEDREF_H

// A holder of one reference-counted host object (a zuMemBase): it calls
// ref() when it takes an object and unref() when it lets go, so the object
// lives as long as some holder keeps it. Reading the pointer leaves the count
// alone.
template <class T>
class krDBMCountedRef {
public:
    krDBMCountedRef() : m_object(nullptr) {}
    explicit krDBMCountedRef(T* object) : m_object(object)
    {
        if (m_object)
            m_object->ref();
    }
    krDBMCountedRef(const krDBMCountedRef& other) : m_object(nullptr) { reset(other.m_object); }
    krDBMCountedRef& operator=(const krDBMCountedRef& other)
    {
        reset(other.m_object);
        return *this;
    }
    ~krDBMCountedRef()
    {
        if (m_object)
            m_object->unref();
    }

    // Re-points to `object`; holding it already changes nothing.
    void reset(T* object)
    {
        if (object == m_object)
            return;
        if (m_object)
            m_object->unref();
        m_object = object;
        if (m_object)
            m_object->ref();
    }

    T* get() const { return m_object; }

private:
    T* m_object;
};

#endif
