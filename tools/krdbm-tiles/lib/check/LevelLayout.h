#ifndef KRDBM_TILES_LEVELLAYOUT_H
#define KRDBM_TILES_LEVELLAYOUT_H

#include "check/TileRange.h"

#include <functional>
#include <string>

namespace tiles {

// How the tiles of one level lie in directories, judged before the check
// from the first candidate paths of the tiles around its first checked
// tile (up to 4 lines of 16). Decided from the names alone, the way through
// a level is the same for any number of threads and any state of the disk.
struct LevelLayout {
    // The lines of tiles are columns: each column has a directory of its
    // own ((c, r) and (c, r + 1) share one, (c + 1, r) lies elsewhere).
    bool byColumns = false;
    // Fewer than two of the probed tiles per directory: reading a tile's
    // directory would answer for that tile alone, and its status query
    // costs less than the read.
    bool oneDirectoryPerTile = false;
    // The components of a tile's path below the deepest directory that the
    // tiles of one line share: 1 when that is the tile's own directory.
    // Its listing says which directories on the way to the tiles exist.
    int sharedDepth = 1;

    // `pathOf(column, row, path)` gives a tile's first candidate path;
    // false when it has none.
    using PathOf = std::function<bool(int column, int row, std::string& path)>;
    static LevelLayout of(const TileRange& checked, const PathOf& pathOf);
};

}  // namespace tiles

#endif
