#ifndef ZU_CLASSTYPE_H
#define ZU_CLASSTYPE_H

#include "zu_export.h"

#include <cstddef>

// A class's entry in the host's by-name registry of class types.
//
// Constructing a record enters it in the registry, destroying it takes it
// out. Records come from the class-type allocator, which returns null (no
// exception) when memory runs out.
class ZU_EXPORT zuClassType {
public:
    zuClassType(const char* name, zuClassType* baseClassType);
    virtual ~zuClassType();

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size) noexcept;

    const char* getName() const;
    zuClassType* getBaseClassType() const;

    // True when `other` is this record or one of its bases.
    bool isOfClassType(const zuClassType* other) const;

    // The registry: the record of that exact name (case-sensitive), or null.
    static zuClassType* find(const char* name);
    static unsigned int getNumClassTypes();
    // Records in registration order; null for an index out of range.
    static zuClassType* getClassTypeAt(unsigned int index);

    zuClassType(const zuClassType&) = delete;
    zuClassType& operator=(const zuClassType&) = delete;

private:
    char* m_name;
    zuClassType* m_baseClassType;
};

#endif
