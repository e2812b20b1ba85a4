#ifndef KRDBM_TILES_CHECKREPORT_H
#define KRDBM_TILES_CHECKREPORT_H

#include "TileBitset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tiles {

// A number of tiles. Sums saturate at the largest value instead of
// wrapping, so a record with more tiles than any check takes is still
// counted as too many.
using TileCount = std::uint64_t;

// `a` + `b`, or the largest TileCount when the sum does not fit.
TileCount addTiles(TileCount a, TileCount b);

// What a check found for one level. Each tile is found, not accessible
// (the status query or the directory listing was refused for lack of
// permission) or missing; index row * columns + column.
struct LevelCheck {
    int level = 0;
    std::string name;
    int columns = 0;
    int rows = 0;
    // Set where the tile's file was found.
    TileBitset found;
    // Set where the tile is not accessible; empty while no tile is.
    TileBitset notAccessible;
    // Why the first tile that is not accessible is not (strerror's text).
    std::string notAccessibleReason;
    // Tiles whose file name another tile of the level shares; -1 when they
    // were not counted (see SharedNames).
    long long sharedNames = -1;

    TileCount numTiles() const { return static_cast<TileCount>(columns) * static_cast<TileCount>(rows); }
    TileCount numFound() const { return found.count(); }
    TileCount numNotAccessible() const { return notAccessible.count(); }
    TileCount numMissing() const { return numTiles() - numFound() - numNotAccessible(); }
    bool isFound(int column, int row) const { return found.test(index(column, row)); }
    bool isNotAccessible(int column, int row) const
    {
        return !notAccessible.empty() && notAccessible.test(index(column, row));
    }
    bool isMissing(int column, int row) const { return !isFound(column, row) && !isNotAccessible(column, row); }
    std::uint64_t index(int column, int row) const
    {
        return static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(columns) +
               static_cast<std::uint64_t>(column);
    }
};

struct DatasetCheck {
    std::string name;
    std::string title;
    std::vector<LevelCheck> levels;

    TileCount numTiles() const;
    TileCount numFound() const;
    TileCount numNotAccessible() const;
    TileCount numMissing() const;
};

// The result of `check` over the chosen datasets and levels.
struct CheckReport {
    std::string recordFile;
    std::string database;
    std::vector<DatasetCheck> datasets;

    TileCount numTiles() const;
    TileCount numFound() const;
    TileCount numNotAccessible() const;
    TileCount numMissing() const;
    // Every tile found.
    bool complete() const { return numFound() == numTiles(); }
};

}  // namespace tiles

#endif
