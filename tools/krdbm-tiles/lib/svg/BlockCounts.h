#ifndef KRDBM_TILES_BLOCKCOUNTS_H
#define KRDBM_TILES_BLOCKCOUNTS_H

#include "svg/TileCategory.h"

#include <array>
#include <vector>

namespace tiles {

// The tiles of each category in each square block of side x side tiles of
// one level, counted in one pass over its tiles. Block (0, 0) holds column 0
// and row 0; blocks at the north and east edges may be partial.
class BlockCounts {
public:
    using Counts = std::array<long long, kNumTileCategories>;

    BlockCounts(int columns, int rows, long long side, const TileCategoryAt& categoryAt);

    long long side() const { return side_; }
    int blockColumns() const { return blockColumns_; }
    int blockRows() const { return blockRows_; }
    const Counts& at(int blockColumn, int blockRow) const;
    // Over the whole level.
    const Counts& total() const { return total_; }

    static long long countOf(const Counts& counts, TileCategory category)
    {
        return counts[static_cast<std::size_t>(category)];
    }

    // Blocks of `side` tiles across a length of `tiles`.
    static int blocksAcross(long long tiles, long long side);

private:
    long long side_;
    int blockColumns_;
    int blockRows_;
    std::vector<Counts> counts_;
    Counts total_{};
};

}  // namespace tiles

#endif
