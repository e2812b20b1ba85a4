/*
 * Walks the instances of one class record: the position starts at the record's begin_instance(),
 * and both dereferencing and stepping check it against end_instance() first. The record is
 * consulted again on each of these calls, so a non-null one must outlive the iterator.
 */
#include "zuBase.h"

// An iterator from a null record holds a value-initialised position, which
// is never compared with or dereferenced.

zuBase::ConstIteratorInstanceImpl::ConstIteratorInstanceImpl(const ClassType* classType)
    : m_classType(classType),
      m_position(classType ? classType->begin_instance() : ClassType::InstancePosition())
{
}

zuBase::ConstIteratorInstanceImpl::ConstIteratorInstanceImpl(const ClassType* classType,
                                                             ClassType::InstancePosition position)
    : m_classType(classType), m_position(classType ? position : ClassType::InstancePosition())
{
}

zuBase::ConstIteratorInstanceImpl::ConstIteratorInstanceImpl(const ConstIteratorInstanceImpl& other) = default;

zuBase::ConstIteratorInstanceImpl& zuBase::ConstIteratorInstanceImpl::operator=(
    const ConstIteratorInstanceImpl& other) = default;

zuBase::ConstIteratorInstanceImpl::~ConstIteratorInstanceImpl() = default;

bool zuBase::ConstIteratorInstanceImpl::operator==(const ConstIteratorInstanceImpl& other) const
{
    // Positions are compared only under the same record, because iterators of different containers
    // have no defined comparison.
    if (m_classType != other.m_classType)
        return false;
    return !m_classType || m_position == other.m_position;
}

zuBase* zuBase::ConstIteratorInstanceImpl::operator*() const
{
    if (!m_classType || m_position == m_classType->end_instance())
        return nullptr;
    return *m_position;
}

zuBase::ConstIteratorInstanceImpl& zuBase::ConstIteratorInstanceImpl::operator++()
{
    // Stepping at the end does nothing, so a loop that overshoots stays there and keeps reading
    // null.
    if (m_classType && m_position != m_classType->end_instance())
        ++m_position;
    return *this;
}
