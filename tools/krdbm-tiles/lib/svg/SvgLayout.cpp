/*
 * Decides, for a whole picture at once, which levels are drawn tile by tile and which in blocks,
 * and at what pixel size. plan() first hands out the tile budget in the order of the levels, then
 * looks for one limit of blocks across that all remaining levels share. The layouts returned stand
 * in the same order as the levels passed in.
 */
#include "svg/SvgLayout.h"
#include "svg/BlockCounts.h"

#include <algorithm>

namespace tiles {

namespace {

const int kMaxCell = 24;
// Tiles smaller than this are too small to point at or to hold a mark:
// drawn in blocks.
const int kMinTileCell = 8;

long long longestSide(const SvgLayout::Size& size)
{
    return std::max(size.columns, size.rows);
}

// The smallest power of two that makes the level at most `across` blocks
// across.
long long blockSideFor(const SvgLayout::Size& size, int across)
{
    long long side = 1;
    // With 300 tiles and a limit of 128, the sides 1 and 2 give 300 and 150 blocks, so the result
    // is 4, with 75.
    while (BlockCounts::blocksAcross(longestSide(size), side) > across)
        side *= 2;
    return side;
}

long long numBlocks(const SvgLayout::Size& size, long long side)
{
    return static_cast<long long>(BlockCounts::blocksAcross(size.columns, side)) *
           BlockCounts::blocksAcross(size.rows, side);
}

int cellFor(long long across)
{
    // 300 across gives 1024 / 300 = 3 pixels, 10 across is held at kMaxCell, and anything beyond
    // 1024 still gets 1 pixel. An empty level divides by 1, not 0.
    return static_cast<int>(std::max(1LL, std::min<long long>(kMaxCell, SvgLayout::kGridSize / std::max(1LL, across))));
}

}  // namespace

std::vector<SvgLevelLayout> SvgLayout::plan(const std::vector<Size>& levels)
{
    std::vector<SvgLevelLayout> layouts(levels.size());
    long long tilesDrawn = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const long long tiles = static_cast<long long>(levels[i].columns) * levels[i].rows;
        const int cell = cellFor(longestSide(levels[i]));
        // A level refused here leaves the budget untouched, so a later, smaller one can still fit:
        // of 4000, 3000 and 2000 tiles, the second is refused and the third taken.
        layouts[i].tileByTile =
            tiles <= kMaxTilesPerLevel && cell >= kMinTileCell && tilesDrawn + tiles <= kTileBudget;
        if (layouts[i].tileByTile) {
            tilesDrawn += tiles;
            layouts[i].cell = cell;
        }
    }

    int across = kMaxBlocksAcross;
    for (;;) {
        long long blocks = 0;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (!layouts[i].tileByTile)
                blocks += numBlocks(levels[i], blockSideFor(levels[i], across));
        }
        // At kMinBlocksAcross the search ends even over the budget, as a level is then down to 4 x
        // 4 blocks at most.
        if (blocks <= kBlockBudget || across <= kMinBlocksAcross)
            break;
        across /= 2;
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (layouts[i].tileByTile)
            continue;
        layouts[i].blockSide = blockSideFor(levels[i], across);
        layouts[i].cell = cellFor(BlockCounts::blocksAcross(longestSide(levels[i]), layouts[i].blockSide));
    }
    return layouts;
}

}  // namespace tiles
