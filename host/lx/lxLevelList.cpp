/*
 * Keeps grid levels in order, with a counted reference to each that clear or the destructor drops.
 */
#include "lxLevelList.h"
#include "lxLevel.h"

#include <climits>

lxLevelList::lxLevelList() = default;

lxLevelList::~lxLevelList()
{
    clear();
}

int lxLevelList::getNumLevels() const
{
    return static_cast<int>(m_levels.size());
}

lxLevel* lxLevelList::getLevel(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_levels.size())
        return nullptr;
    return m_levels[static_cast<std::size_t>(index)];
}

bool lxLevelList::addLevel(lxLevel* level)
{
    if (!level || m_levels.size() >= static_cast<std::size_t>(INT_MAX))
        return false;
    // The reference is taken once the append succeeds, so a failed call leaves the level's count
    // unchanged.
    if (!zuTryPushBack(m_levels, level))
        return false;
    level->ref();
    return true;
}

void lxLevelList::clear()
{
    for (lxLevel* level : m_levels)
        level->unref();
    m_levels.clear();
}
