#ifndef KRDBM_TILES_DATAAREA_H
#define KRDBM_TILES_DATAAREA_H

#include "check/TileRange.h"

#include <string>

class krDBMGridDataset;

namespace tiles {

// Where a dataset holds data, in its grid's coordinate units (those of the
// coverage): the record's dataExtent or `check --within`. Tiles that do not
// meet it hold no data and are not checked.
class DataArea {
public:
    DataArea() = default;
    static DataArea fromOriginExtent(double originX, double originY, double extentX, double extentY);
    // "X0,Y0,X1,Y1": the south-west and north-east corners. Throws Error
    // for any other text or for corners that enclose no area.
    static DataArea parse(const std::string& text);

    double minX() const { return m_minX; }
    double minY() const { return m_minY; }
    double maxX() const { return m_maxX; }
    double maxY() const { return m_maxY; }

    // A tile and the area meet only when they overlap by more than this
    // fraction of the tile's size along each axis.
    static constexpr double kEdgeTolerance = 1e-9;

    // The tiles of the level (`columns` by `rows` tiles) whose extents, as
    // the grid gives them, share more than an edge with the area: an edge
    // within kEdgeTolerance of a tile of the area's edge counts as on it, so
    // tiles that only touch the area (through the rounding of the grid's
    // edges) are outside it.
    TileRange tilesOf(const krDBMGridDataset& grid, int level, int columns, int rows) const;

private:
    double m_minX = 0.0;
    double m_minY = 0.0;
    double m_maxX = 0.0;
    double m_maxY = 0.0;
};

}  // namespace tiles

#endif
