/*
 * Keeps the registry of class-type records and answers questions about their base chains. A record
 * enters the registry when constructed and leaves when destroyed, and lookups go through it in
 * registration order under one mutex. The registry holds plain pointers, so a record that a lookup
 * returns is not kept alive once the mutex is released.
 */
#include "zuClassType.h"
#include "zuMutex.h"
#include "zuTestingState.h"
#include "zuVector.h"

#include <cstdlib>
#include <cstring>

namespace {

// The by-name registry, in registration order. Never destroyed, so records
// that other libraries release during exit still find it.
struct Registry {
    zuMutex mutex;
    zuVector<zuClassType*> records;
};

Registry& registry()
{
    static Registry* instance = new Registry;
    return *instance;
}

char* copyText(const char* text)
{
    if (!text)
        return nullptr;
    const std::size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

}  // namespace

// Names are not checked for duplicates; find returns the one registered first.
zuClassType::zuClassType(const char* name, zuClassType* baseClassType)
    : m_name(copyText(name)), m_baseClassType(baseClassType)
{
    Registry& r = registry();
    zuLockGuard<zuMutex> lock(r.mutex);
    // Out of memory: the record exists but cannot be found by name.
    zuTryPushBack(r.records, static_cast<zuClassType*>(this));
}

zuClassType::~zuClassType()
{
    {
        // The record leaves the registry before its name is freed, so a concurrent find cannot
        // compare against freed text.
        Registry& r = registry();
        zuLockGuard<zuMutex> lock(r.mutex);
        for (auto it = r.records.begin(); it != r.records.end(); ++it) {
            if (*it == this) {
                r.records.erase(it);
                break;
            }
        }
    }
    std::free(m_name);
}

// Being noexcept, a null from here makes the new expression skip the constructor and give null,
// which the caller has to check.
void* zuClassType::operator new(std::size_t size) noexcept
{
    if (zuTestingState::consumeFailure(zuTestingState::kClassTypeNew))
        return nullptr;
    return std::malloc(size ? size : 1);
}

void zuClassType::operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

const char* zuClassType::getName() const
{
    return m_name;
}

zuClassType* zuClassType::getBaseClassType() const
{
    return m_baseClassType;
}

bool zuClassType::isOfClassType(const zuClassType* other) const
{
    if (!other)
        return false;
    // The walk starts at the record itself, so a record is of its own type; a base is not of its
    // derived type.
    for (const zuClassType* type = this; type; type = type->m_baseClassType) {
        if (type == other)
            return true;
    }
    return false;
}

zuClassType* zuClassType::find(const char* name)
{
    if (!name)
        return nullptr;
    Registry& r = registry();
    zuLockGuard<zuMutex> lock(r.mutex);
    for (zuClassType* record : r.records) {
        if (record->m_name && std::strcmp(record->m_name, name) == 0)
            return record;
    }
    return nullptr;
}

unsigned int zuClassType::getNumClassTypes()
{
    Registry& r = registry();
    zuLockGuard<zuMutex> lock(r.mutex);
    return static_cast<unsigned int>(r.records.size());
}

zuClassType* zuClassType::getClassTypeAt(unsigned int index)
{
    Registry& r = registry();
    zuLockGuard<zuMutex> lock(r.mutex);
    // Removing a record shifts the later ones down: of three, dropping index 0 moves index 2 to 1.
    // The count may also change between calls, so a loop must expect null.
    return index < r.records.size() ? r.records[index] : nullptr;
}
