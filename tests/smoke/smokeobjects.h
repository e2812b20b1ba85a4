#ifndef KRDBM_SMOKE_SMOKEOBJECTS_H
#define KRDBM_SMOKE_SMOKEOBJECTS_H

#include "krdbmdataset.h"
#include "krdbmgriddataset.h"
#include "zuMemBase.h"

class lxGridDataset;

// Helpers of the smoke suite: what a host needs first, without the C++
// standard library.

// Releases a host object for a scope: a fresh object has count 0, so one
// unref() ends it.
template <class T>
class Held {
public:
    explicit Held(T* object) : m_object(object) {}
    ~Held()
    {
        if (m_object)
            m_object->unref();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }

private:
    T* m_object;
};

// A plain dataset (the base class is the host's to derive from).
class SmokeDataset : public krDBMDataset {
public:
    SmokeDataset() = default;
};

// A grid dataset as a host makes one: derived, with the grid record attached.
class SmokeGridDataset : public krDBMGridDataset {
public:
    explicit SmokeGridDataset(lxGridDataset* record) { setLxGridDataset(record); }
};

// Records the notices of a scope; the captured ones are read by index.
class CapturedNotices {
public:
    CapturedNotices();
    ~CapturedNotices();
    CapturedNotices(const CapturedNotices&) = delete;
    CapturedNotices& operator=(const CapturedNotices&) = delete;

    int size() const;
    int level(int index) const;
    const char* text(int index) const;
    void clear();
};

#endif
