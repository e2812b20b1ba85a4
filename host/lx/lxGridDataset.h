#ifndef LX_GRIDDATASET_H
#define LX_GRIDDATASET_H

#include "lxDataset.h"
#include "lx_export.h"
#include "zuString.h"
#include "zuVec.h"

class lxCoordSys;
class lxLayout;

// The tile metadata record of a tiled, multi-level grid dataset.
//
// Besides the dataset texts it has three search directories, the file
// format string ("dds"), its layout record and the record of its data's
// coordinate system (may be absent); it holds counted references to both.
//
// The queries answer from the layout: level n is entry n - first level of the
// level list. Without a coverage the grid covers the unit square (origin
// (0, 0), extent (1, 1)). A level exists when it has an entry; a tile exists
// when its level does and 0 <= column < columns, 0 <= row < rows. Queries
// that return int give 1 on success and -32767 (outputs untouched) for a
// level or tile that does not exist.
class LX_EXPORT lxGridDataset : public lxDataset {
public:
    static const int kNumSearchDirectories = 3;

    lxGridDataset();

    // index 0, 1 or 2.
    zuString& searchDirectory(int index) { return m_searchDirectories[index]; }
    const zuString& searchDirectory(int index) const { return m_searchDirectories[index]; }
    zuString& fileFormat() { return m_fileFormat; }
    const zuString& fileFormat() const { return m_fileFormat; }

    lxLayout* getLayout() const { return m_layout; }
    void setLayout(lxLayout* layout);
    lxCoordSys* getCoordSys() const { return m_coordSys; }
    void setCoordSys(lxCoordSys* coordSys);
    void setFirstLevel(int firstLevel);

    int getFirstLevel() const;
    int getLastLevel() const;  // first level + number of levels - 1
    int getNumLevels() const;  // 0 without a layout or level list
    bool levelExists(int level) const;
    bool cellExists(int level, int column, int row) const;
    // South-west and north-east corners of the whole grid.
    void getGridExtents(zuVec2<double>* min, zuVec2<double>* max) const;
    int getTileExtents(int level, int column, int row, zuVec2<double>* min, zuVec2<double>* max) const;
    int getTileCenter(int level, int column, int row, zuVec2<double>* center) const;
    // How many tiles along x and y one tile of the level before splits into
    // (1 and 1 at the first level).
    int getLevelSubdivisions(int level, int* subdivisionsX, int* subdivisionsY) const;
    int getLevelDimensions(int level, int* rows, int* columns) const;
    // The largest row and column counts over all levels (0 and 0 without levels).
    void getMaxDimensions(int* rows, int* columns) const;
    // The tile of the level before that covers the tile's south-west corner.
    int getParentTile(int level, int column, int row, int* parentColumn, int* parentRow) const;
    // The level's tile that holds the point, or the nearest one at the edge;
    // false for a level without tiles or a point that is not finite.
    bool getClosestTile(int level, const zuVec2<double>& point, int* column, int* row) const;

protected:
    virtual ~lxGridDataset();

private:
    zuString m_searchDirectories[kNumSearchDirectories];
    zuString m_fileFormat;
    lxLayout* m_layout;
    lxCoordSys* m_coordSys;
    int m_firstLevel;
};

#endif
