#ifndef KRDBM_TILES_TILERANGE_H
#define KRDBM_TILES_TILERANGE_H

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tiles {

// A rectangle of one level's tiles: columns firstColumn to lastColumn and
// rows firstRow to lastRow, both inclusive; empty when a last is below its
// first.
struct TileRange {
    int firstColumn = 0;
    int lastColumn = -1;
    int firstRow = 0;
    int lastRow = -1;

    // Every tile of a level.
    static TileRange all(int columns, int rows) { return {0, columns - 1, 0, rows - 1}; }
    // Every tile of any level.
    static TileRange unlimited()
    {
        return {0, std::numeric_limits<int>::max(), 0, std::numeric_limits<int>::max()};
    }

    bool empty() const { return lastColumn < firstColumn || lastRow < firstRow; }
    bool contains(int column, int row) const
    {
        return column >= firstColumn && column <= lastColumn && row >= firstRow && row <= lastRow;
    }
    std::uint64_t numColumns() const { return empty() ? 0 : static_cast<std::uint64_t>(lastColumn - firstColumn) + 1; }
    std::uint64_t numRows() const { return empty() ? 0 : static_cast<std::uint64_t>(lastRow - firstRow) + 1; }
    std::uint64_t count() const { return numColumns() * numRows(); }
    // The part that lies in a level of `columns` by `rows` tiles.
    TileRange clippedTo(int columns, int rows) const
    {
        return {std::max(firstColumn, 0), std::min(lastColumn, columns - 1), std::max(firstRow, 0),
                std::min(lastRow, rows - 1)};
    }
};

}  // namespace tiles

#endif
