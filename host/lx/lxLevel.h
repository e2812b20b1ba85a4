#ifndef LX_LEVEL_H
#define LX_LEVEL_H

#include "lx_export.h"
#include "zuBase.h"

// One level of a grid: its zuBase name is the level's name; rows are the
// tiles along y, columns the tiles along x.
class LX_EXPORT lxLevel : public zuBase {
public:
    lxLevel();

    void setDimensions(int rows, int columns);
    int getRows() const { return m_rows; }
    int getColumns() const { return m_columns; }

protected:
    virtual ~lxLevel();

private:
    int m_rows;
    int m_columns;
};

#endif
