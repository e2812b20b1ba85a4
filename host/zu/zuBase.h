#ifndef ZU_BASE_H
#define ZU_BASE_H

#include "zu_export.h"
#include "zuClassType.h"
#include "zuFunctorR.h"
#include "zuList.h"
#include "zuMemBase.h"

class zuUserDataList;

// A named, reference-counted host object that can register itself in the
// instance list of a class-type record.
class ZU_EXPORT zuBase : public zuMemBase {
public:
    class ClassType;
    class ConstIteratorInstanceImpl;
    template <class T>
    class ConstIteratorInstanceAdaptor;

    // The object's name; null until setName gives one.
    const char* getName() const;
    // Copies the name (null clears it). `notify` is accepted for the host's
    // name-change listeners; the stand-in has none.
    virtual void setName(const char* name, bool notify = true);

    // The object's user data list, created on first request when `create`.
    virtual zuUserDataList* getUserDataList(bool create);
    virtual const zuUserDataList* getUserDataList() const;
    virtual void deleteUserDataList();

    virtual ClassType* getClassType() const;
    virtual bool isOfClassType(zuClassType* other) const;
    virtual bool isExactClassType(zuClassType* other) const;

    // The record of zuBase itself, "zuBase", made on first request.
    static ClassType* getStaticClassType();

protected:
    zuBase();
    virtual ~zuBase();

    // Joining and leaving a record's instance list; a null record is ignored.
    void registerInstance(ClassType* classType);
    void unregisterInstance(ClassType* classType);

private:
    char* m_name;
    zuUserDataList* m_userDataList;
};

// A registered class: its name, its base's record, its factory and the list
// of its live objects, in registration order.
//
// The flags: `trackInstances` keeps the instance list (registerInstance is
// ignored when false); `creatable` lets createInstance() call the factory.
// The instance operations take a flag `guarded`: when true they run under
// the record's instance lock, which is recursive, so a thread that holds
// lock_instance(true) may use them too.
class ZU_EXPORT zuBase::ClassType : public zuClassType {
public:
    using InstanceList = zuList<zuBase*>;
    using InstancePosition = InstanceList::const_iterator;

    ClassType(const char* name, zuClassType* baseClassType,
              const zuFunctorR<zuBase*>& factory, bool trackInstances, bool creatable);
    virtual ~ClassType();

    // The registered record of that name when it is a zuBase::ClassType.
    static ClassType* findClassType(const char* name);

    const zuFunctorR<zuBase*>& getFactory() const;
    // A new object from the factory; null when the record is not creatable.
    zuBase* createInstance() const;

    // The first listed object whose name equals `name` (case-sensitive);
    // a null name finds nothing and objects without a name never match.
    zuBase* findInstance(const char* name, bool guarded) const;
    unsigned int size_instance(bool guarded) const;
    bool empty_instance(bool guarded) const;
    InstancePosition begin_instance() const;
    InstancePosition end_instance() const;
    void lock_instance(bool exclusive) const;
    void unlock_instance(bool exclusive) const;

private:
    friend class zuBase;
    void addInstance(zuBase* object);
    void removeInstance(zuBase* object);

    struct Guard;
    zuFunctorR<zuBase*> m_factory;
    bool m_trackInstances;
    bool m_creatable;
    InstanceList m_instances;
    void* m_lock;
};

// Forward iteration over a record's instances. Two iterators made from a
// null record are equal; an iterator is invalidated when the object it
// stands on leaves the list.
class ZU_EXPORT zuBase::ConstIteratorInstanceImpl {
public:
    explicit ConstIteratorInstanceImpl(const ClassType* classType);
    ConstIteratorInstanceImpl(const ClassType* classType, ClassType::InstancePosition position);
    ConstIteratorInstanceImpl(const ConstIteratorInstanceImpl& other);
    ConstIteratorInstanceImpl& operator=(const ConstIteratorInstanceImpl& other);
    ~ConstIteratorInstanceImpl();

    bool operator==(const ConstIteratorInstanceImpl& other) const;
    zuBase* operator*() const;
    ConstIteratorInstanceImpl& operator++();

private:
    const ClassType* m_classType;
    ClassType::InstancePosition m_position;
};

// The iterator a registered class hands out: the host's iterator, with the
// objects given out as T*.
template <class T>
class zuBase::ConstIteratorInstanceAdaptor {
public:
    explicit ConstIteratorInstanceAdaptor(const ClassType* classType) : m_impl(classType) {}
    ConstIteratorInstanceAdaptor(const ClassType* classType, ClassType::InstancePosition position)
        : m_impl(classType, position) {}

    bool operator==(const ConstIteratorInstanceAdaptor& other) const { return m_impl == other.m_impl; }
    bool operator!=(const ConstIteratorInstanceAdaptor& other) const { return !(m_impl == other.m_impl); }
    T* operator*() const { return static_cast<T*>(*m_impl); }
    ConstIteratorInstanceAdaptor& operator++()
    {
        ++m_impl;
        return *this;
    }

private:
    ConstIteratorInstanceImpl m_impl;
};

// Opaque per-object user data; the stand-in keeps nothing in it.
class ZU_EXPORT zuUserDataList {
public:
    zuUserDataList();
    ~zuUserDataList();
};

#endif
