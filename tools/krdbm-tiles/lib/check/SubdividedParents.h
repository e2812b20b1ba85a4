#ifndef KRDBM_TILES_SUBDIVIDEDPARENTS_H
#define KRDBM_TILES_SUBDIVIDEDPARENTS_H

#include <optional>

class krDBMGridDataset;

namespace tiles {

struct LevelCheck;

// The parents of a level's tiles where the level splits every tile of the
// level before into the same whole number of tiles along each axis: its
// columns are x times, its rows y times the level before's (x and y the
// grid's getLevelSubdivisions). Tile (column, row)'s parent is then
// (column / x, row / y), and holes and orphans follow from the two levels'
// sets up to 64 tiles of a row at a time, instead of a getParentTile call
// per tile.
class SubdividedParents {
public:
    // The subdivision from `parents` (the level before) to `level`, when
    // the two are so related and getParentTile agrees on a sample of
    // tiles (corners, subdivision edges, a diagonal); nothing otherwise
    // (levels of 3 and 5 columns, say), and for an x over 32, which the
    // word-wide work does not take.
    static std::optional<SubdividedParents> of(const krDBMGridDataset& grid, const LevelCheck& parents,
                                               const LevelCheck& level);

    int x() const { return m_x; }
    int y() const { return m_y; }

    // Sets `level`'s holes and orphans (PyramidAnalysis says which tiles
    // count), allocating each set at its first tile.
    void markHolesAndOrphans(const LevelCheck& parents, LevelCheck& level) const;

private:
    SubdividedParents(int x, int y) : m_x(x), m_y(y) {}

    int m_x;
    int m_y;
};

}  // namespace tiles

#endif
