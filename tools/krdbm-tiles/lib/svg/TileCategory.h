#ifndef KRDBM_TILES_TILECATEGORY_H
#define KRDBM_TILES_TILECATEGORY_H

#include <functional>

namespace tiles {

// What a check learnt about one tile, as the reports tell it apart.
enum class TileCategory : unsigned char {
    present,        // the tile's file was found
    orphan,         // found, although the tile of the level above it was not
    missing,        // not found
    hole,           // not found, although the tile of the level above it was
    outsideData,    // outside the data extent: no file is expected there
    notAccessible,  // its folder or file could not be read
};

const int kNumTileCategories = 6;

// The category of the tile (column, row) of one level; row 0 is the
// coverage's south edge. The reports read a check's result only through
// this, so the way a check stores it stays its own.
using TileCategoryAt = std::function<TileCategory(int column, int row)>;

}  // namespace tiles

#endif
