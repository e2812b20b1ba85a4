#ifndef KRDBM_CLASSFAMILY_H
#define KRDBM_CLASSFAMILY_H

// Internal: the class-wide operations shared by the module's registered
// classes. Each class keeps its own record pointer (s_classType) and hands it
// to these functions; nothing here is exported.

#include "krdbmdefs.h"
#include "zuBase.h"
#include "zuClassType.h"
#include "zuFunctorR.h"
#include "zuNotify.h"

#include <cassert>
#include <cstring>

// Asserts that a base class's record exists. A macro, expanded in the
// registering class's own source file, so that a failed assertion names that
// file. The expression keeps its customary form; the pragmas quiet the
// warning about the unparenthesised "!".
#define KRDBM_ASSERT_BASE_CLASS_TYPE(baseClassType)                          \
    do {                                                                    \
        _Pragma("GCC diagnostic push")                                      \
        _Pragma("GCC diagnostic ignored \"-Wlogical-not-parentheses\"")     \
        assert(!baseClassType == 0);                                        \
        _Pragma("GCC diagnostic pop")                                       \
        static_cast<void>(baseClassType);                                   \
    } while (false)

// What sets one registered class apart from another at registration.
struct krDBMClassDescription {
    const char* name;                         // class-type name
    const char* baseName;                     // base class, as named in the missing-base notice
    zuBase::ClassType* (*baseClassType)();    // fetches the base class's record
    // The registering class's own check of the base record. It lives in the
    // class's source file so that a failed assertion names that file.
    void (*checkBaseClassType)(const zuBase::ClassType* baseClassType);
    bool trackInstances;                      // first flag of the record
    bool creatable;                           // second flag of the record
};

namespace krDBMClassFamily {

template <class T>
using Iterator = zuBase::ConstIteratorInstanceAdaptor<T>;

// Creates the class's record unless it exists. A record that cannot be
// allocated leaves the class unregistered; the result is 1 all the same.
template <class T>
int initializeClass(zuBase::ClassType*& record, const krDBMClassDescription& description,
                    T* (*create)())
{
    if (record)
        return KR_SUCCESS;

    zuBase::ClassType* const baseClassType = description.baseClassType();
    if (!baseClassType)
        zuNotify::print(zuNotify::Level(6), nullptr,
                        "%s::initializeClass - class type for \"%s\" does not exist",
                        description.name, description.baseName);
    description.checkBaseClassType(baseClassType);

    {
        // The record keeps its own copy of the factory.
        const zuFunctorR<zuBase*> factory(create);
        record = new zuBase::ClassType(description.name, baseClassType, factory,
                                       description.trackInstances, description.creatable);
    }
    return KR_SUCCESS;
}

// Deletes the class's record, if any; objects still registered are not looked at.
inline int shutdownClass(zuBase::ClassType*& record)
{
    if (record) {
        delete record;
        record = nullptr;
    }
    return KR_SUCCESS;
}

inline bool isOfClassType(const zuBase::ClassType* record, const zuClassType* other)
{
    return record && record->isOfClassType(other);
}

inline bool isExactClassType(const zuBase::ClassType* record, const zuClassType* other)
{
    return other == record;
}

template <class T>
Iterator<T> begin(const zuBase::ClassType* record)
{
    return Iterator<T>(record);
}

// Without a record the end is made like begin(), so that the two are equal.
template <class T>
Iterator<T> end(const zuBase::ClassType* record)
{
    return record ? Iterator<T>(record, record->end_instance()) : Iterator<T>(record);
}

inline unsigned int size(const zuBase::ClassType* record)
{
    return record ? record->size_instance(true) : 0;
}

inline bool empty(const zuBase::ClassType* record)
{
    return !record || record->empty_instance(true);
}

// The downcast runs under the instance lock too: an object that another
// thread is releasing leaves the record in its own destructor, so under the
// lock it is either still whole or no longer found.
template <class T>
T* find(const zuBase::ClassType* record, const char* name)
{
    if (!record)
        return nullptr;
    record->lock_instance(true);
    T* const found = static_cast<T*>(record->findInstance(name, false));
    record->unlock_instance(true);
    return found;
}

// Identical pointers match (two null names too); otherwise both texts must
// exist and be equal byte for byte.
inline bool sameName(const char* a, const char* b)
{
    return a == b || (a && b && std::strcmp(a, b) == 0);
}

// The n-th registered object (from 0) that bears the name, or null. The walk
// and the reading of the result run under the record's instance lock.
template <class T>
T* find(const zuBase::ClassType* record, const char* name, int n)
{
    if (!record)
        return nullptr;

    record->lock_instance(true);
    const Iterator<T> last = end<T>(record);
    Iterator<T> position = begin<T>(record);
    if (n < 0) {
        position = last;
    } else {
        for (int count = 0; position != last; ++position) {
            if (sameName((*position)->getName(), name)) {
                if (count == n)
                    break;
                ++count;
            }
        }
    }
    T* const result = position == last ? nullptr : *position;
    record->unlock_instance(true);
    return result;
}

}  // namespace krDBMClassFamily

#endif
