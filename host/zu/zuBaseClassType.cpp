/*
 * Runs a record's factory and its list of live objects. Adding and removing take the record's
 * recursive lock by themselves, while the queries take it only when asked. The begin and end
 * positions are handed out without locking, so a caller that walks the list while other threads
 * change it has to hold lock_instance for the whole walk.
 */
#include "zuBase.h"
#include "zuMutex.h"
#include "zuTestingState.h"

#include <cstring>
#include <new>

namespace {

zuRecursiveMutex* lockOf(void* lock)
{
    return static_cast<zuRecursiveMutex*>(lock);
}

bool sameName(const char* a, const char* b)
{
    // A missing name matches nothing, not even another missing name.
    return a && b && std::strcmp(a, b) == 0;
}

}  // namespace

// Holds the record's instance lock for a scope when the operation is guarded.
struct zuBase::ClassType::Guard {
    Guard(void* lock, bool guarded) : m_lock(guarded ? lockOf(lock) : nullptr)
    {
        // Null when unguarded or when the record has no lock; the scope then does nothing.
        if (m_lock)
            m_lock->lock();
    }
    ~Guard()
    {
        if (m_lock)
            m_lock->unlock();
    }
    // A copy would unlock a second time.
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    zuRecursiveMutex* m_lock;
};

// If the lock cannot be allocated, the record still works, but its operations run unlocked.
zuBase::ClassType::ClassType(const char* name, zuClassType* baseClassType,
                             const zuFunctorR<zuBase*>& factory, bool trackInstances, bool creatable)
    : zuClassType(name, baseClassType),
      m_factory(factory),
      m_trackInstances(trackInstances),
      m_creatable(creatable),
      m_lock(new (std::nothrow) zuRecursiveMutex)
{
}

zuBase::ClassType::~ClassType()
{
    // Objects still registered are forgotten, not touched.
    delete lockOf(m_lock);
}

zuBase::ClassType* zuBase::ClassType::findClassType(const char* name)
{
    // Null both for an unknown name and for a record of another class.
    return dynamic_cast<ClassType*>(zuClassType::find(name));
}

const zuFunctorR<zuBase*>& zuBase::ClassType::getFactory() const
{
    return m_factory;
}

zuBase* zuBase::ClassType::createInstance() const
{
    return m_creatable ? m_factory() : nullptr;
}

zuBase* zuBase::ClassType::findInstance(const char* name, bool guarded) const
{
    Guard guard(m_lock, guarded);
    // The guard ends on return, so a caller that needs the object to stay listed holds
    // lock_instance around the call and its use of the result.
    for (zuBase* object : m_instances) {
        if (sameName(object->getName(), name))
            return object;
    }
    return nullptr;
}

unsigned int zuBase::ClassType::size_instance(bool guarded) const
{
    Guard guard(m_lock, guarded);
    return static_cast<unsigned int>(m_instances.size());
}

bool zuBase::ClassType::empty_instance(bool guarded) const
{
    Guard guard(m_lock, guarded);
    return m_instances.empty();
}

zuBase::ClassType::InstancePosition zuBase::ClassType::begin_instance() const
{
    return m_instances.begin();
}

zuBase::ClassType::InstancePosition zuBase::ClassType::end_instance() const
{
    return m_instances.end();
}

// The flag is ignored: readers shut each other out as writers do. Each call needs its own unlock
// from the same thread.
void zuBase::ClassType::lock_instance(bool) const
{
    zuTestingState::countLockInstance();
    if (m_lock)
        lockOf(m_lock)->lock();
}

void zuBase::ClassType::unlock_instance(bool) const
{
    zuTestingState::countUnlockInstance();
    if (m_lock)
        lockOf(m_lock)->unlock();
}

void zuBase::ClassType::addInstance(zuBase* object)
{
    if (!m_trackInstances || !object)
        return;
    // Duplicates are not looked for, so an object registered twice is listed twice and must be
    // removed twice.
    Guard guard(m_lock, true);
    // Out of memory: the object stays unlisted.
    zuTryPushBack(m_instances, object);
}

void zuBase::ClassType::removeInstance(zuBase* object)
{
    Guard guard(m_lock, true);
    for (auto it = m_instances.begin(); it != m_instances.end(); ++it) {
        if (*it == object) {
            // Erasing invalidates the iterator, so the loop ends here with one entry removed.
            m_instances.erase(it);
            return;
        }
    }
}
