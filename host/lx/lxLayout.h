#ifndef LX_LAYOUT_H
#define LX_LAYOUT_H

#include "lx_export.h"
#include "zuBase.h"
#include "zuString.h"

class lxCoverage;
class lxLevelList;

// How a grid's tiles are laid out: the filename pattern, the level list and
// the coverage. Holds counted references to both records (either may be
// absent).
class LX_EXPORT lxLayout : public zuBase {
public:
    lxLayout();

    zuString& filenamePattern() { return m_filenamePattern; }
    const zuString& filenamePattern() const { return m_filenamePattern; }

    lxLevelList* getLevelList() const { return m_levelList; }
    void setLevelList(lxLevelList* levelList);
    lxCoverage* getCoverage() const { return m_coverage; }
    void setCoverage(lxCoverage* coverage);

protected:
    virtual ~lxLayout();

private:
    zuString m_filenamePattern;
    lxLevelList* m_levelList;
    lxCoverage* m_coverage;
};

#endif
