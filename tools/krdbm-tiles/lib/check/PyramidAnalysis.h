#ifndef KRDBM_TILES_PYRAMIDANALYSIS_H
#define KRDBM_TILES_PYRAMIDANALYSIS_H

class krDBMGridDataset;

namespace tiles {

struct DatasetCheck;

// Pyramid consistency, read from a dataset's check after it ran: a hole is
// a missing tile whose parent tile (the grid's getParentTile, on the level
// before) was found; an orphan is a found tile whose parent is missing.
// Only tiles the check looked at count, on both sides: a tile whose parent
// level was not checked, or whose parent lies outside the data, is neither.
class PyramidAnalysis {
public:
    // Fills each level's holes and orphans: word-wide from the sets where
    // the level is a whole subdivision of the level before
    // (SubdividedParents), else tile by tile.
    static void run(const krDBMGridDataset& grid, DatasetCheck& dataset);
    // The same with a getParentTile call for every tile of every level.
    static void runTileByTile(const krDBMGridDataset& grid, DatasetCheck& dataset);
};

}  // namespace tiles

#endif
