/*
 * Counts the tiles of a level by category in square blocks, calling categoryAt once per tile in
 * the constructor; at and total then only read the stored sums.
 */
#include "svg/BlockCounts.h"

#include <algorithm>

namespace tiles {

int BlockCounts::blocksAcross(long long tiles, long long side)
{
    // Rounds up, so 10 tiles with a side of 4 make (10 + 3) / 4 = 3 blocks; the side must be at
    // least 1.
    return static_cast<int>((tiles + side - 1) / side);
}

BlockCounts::BlockCounts(int columns, int rows, long long side, const TileCategoryAt& categoryAt)
    : side_(side), blockColumns_(blocksAcross(columns, side)), blockRows_(blocksAcross(rows, side)),
      counts_(static_cast<std::size_t>(blockColumns_) * static_cast<std::size_t>(blockRows_))
{
    for (int row = 0; row < rows; ++row) {
        Counts* blockRow = counts_.data() + static_cast<std::size_t>(row / side) * static_cast<std::size_t>(blockColumns_);
        for (int blockColumn = 0; blockColumn < blockColumns_; ++blockColumn) {
            Counts& block = blockRow[blockColumn];
            const long long first = blockColumn * side;
            // Cuts the last block at the edge: for 10 columns and a side of 4, block 2 runs from 8
            // to 10, not 12.
            const int end = static_cast<int>(std::min<long long>(columns, first + side));
            for (int column = static_cast<int>(first); column < end; ++column)
                ++block[static_cast<std::size_t>(categoryAt(column, row))];
        }
    }
    for (const Counts& block : counts_) {
        for (std::size_t category = 0; category < total_.size(); ++category)
            total_[category] += block[category];
    }
}

const BlockCounts::Counts& BlockCounts::at(int blockColumn, int blockRow) const
{
    // Blocks are stored row by row; the indices are not checked, so callers must keep within
    // blockColumns and blockRows.
    return counts_[static_cast<std::size_t>(blockRow) * static_cast<std::size_t>(blockColumns_) +
                   static_cast<std::size_t>(blockColumn)];
}

}  // namespace tiles
