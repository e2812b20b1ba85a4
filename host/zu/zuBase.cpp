/*
 * Gives an object its name, its user data and its answers about class type. The object owns the
 * name copy and the user data list, and the destructor releases both. Type questions go through
 * the virtual getClassType, so a derived class that overrides it changes those answers too.
 * Instance listing is passed on to the record, which holds the list and its lock.
 */
#include "zuBase.h"
#include "zuTesting.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

char* copyName(const char* name)
{
    if (!name)
        return nullptr;
    const std::size_t length = std::strlen(name);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy)
        std::memcpy(copy, name, length + 1);
    return copy;
}

}  // namespace

zuUserDataList::zuUserDataList() = default;
zuUserDataList::~zuUserDataList() = default;

zuBase::zuBase() : m_name(nullptr), m_userDataList(nullptr) {}

zuBase::~zuBase()
{
    delete m_userDataList;
    std::free(m_name);
}

const char* zuBase::getName() const
{
    return m_name;
}

void zuBase::setName(const char* name, bool)
{
    // Copy first: `name` may be the current name.
    char* copy = copyName(name);
    // If the copy could not be made, the old name still goes and the object is left without one.
    std::free(m_name);
    m_name = copy;
}

zuUserDataList* zuBase::getUserDataList(bool create)
{
    // When memory runs out this yields null, and a later call tries again.
    if (!m_userDataList && create)
        m_userDataList = new (std::nothrow) zuUserDataList;
    return m_userDataList;
}

const zuUserDataList* zuBase::getUserDataList() const
{
    return m_userDataList;
}

void zuBase::deleteUserDataList()
{
    delete m_userDataList;
    m_userDataList = nullptr;
}

zuBase::ClassType* zuBase::getClassType() const
{
    return zuBase::getStaticClassType();
}

bool zuBase::isOfClassType(zuClassType* other) const
{
    const ClassType* type = getClassType();
    return type && type->isOfClassType(other);
}

bool zuBase::isExactClassType(zuClassType* other) const
{
    return getClassType() == other;
}

zuBase::ClassType* zuBase::getStaticClassType()
{
    // Tested on each call, so hiding the record does not undo it: the same one comes back
    // afterwards.
    if (zuTesting::builtInClassTypesHidden())
        return nullptr;
    // The built-in record lives in static storage for the whole run: it is
    // not a tracked object and is never released.
    alignas(ClassType) static unsigned char storage[sizeof(ClassType)];
    static ClassType* record =
        ::new (static_cast<void*>(storage)) ClassType("zuBase", nullptr, zuFunctorR<zuBase*>(), false, false);
    return record;
}

void zuBase::registerInstance(ClassType* classType)
{
    if (classType)
        classType->addInstance(this);
}

// The destructor does not do this. A listed object must leave before it dies, or the record keeps
// a dangling pointer.
void zuBase::unregisterInstance(ClassType* classType)
{
    if (classType)
        classType->removeInstance(this);
}
