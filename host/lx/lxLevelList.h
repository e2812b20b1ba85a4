#ifndef LX_LEVELLIST_H
#define LX_LEVELLIST_H

#include "lx_export.h"
#include "zuAlloc.h"
#include "zuBase.h"
#include "zuVector.h"

class lxLevel;

// The ordered levels of a grid, one per level from the grid's first level
// on. Holds a counted reference to each level.
class LX_EXPORT lxLevelList : public zuBase {
public:
    lxLevelList();

    int getNumLevels() const;
    // Entry `index` (0 is the grid's first level); null out of range.
    lxLevel* getLevel(int index) const;
    // Appends a level; false when the list cannot grow or the level is null.
    bool addLevel(lxLevel* level);
    void clear();

protected:
    virtual ~lxLevelList();

private:
    zuVector<lxLevel*, zuAllocSTL<lxLevel*>> m_levels;
};

#endif
