/*
 * Checks how SvgLayout::plan() chooses between single tiles and blocks, and how large it makes
 * them, first for one level at a time and then for several levels that share the picture's limits.
 */
#include "svg/BlockCounts.h"
#include "svg/SvgLayout.h"

#include <gtest/gtest.h>

#include <string>

using tiles::BlockCounts;
using tiles::SvgLayout;

TEST(SvgLayout, SmallLevelsTileByTileLargeOnesInBlocks)
{
    // The count and the side are limited separately: 64 x 64 = 4096 tiles are still drawn singly
    // and 65 x 64 = 4160 are not, while 200 x 1 fails by its length alone.
    const struct {
        int columns;
        int rows;
        bool tileByTile;
    } cases[] = {
        {2, 1, true},
        {16, 8, true},
        {64, 64, true},
        {120, 30, true},
        // Too many tiles, or tiles too small to point at.
        {65, 64, false},
        {200, 1, false},
        {1, 200, false},
        {4096, 4096, false},
        {1 << 20, 1 << 19, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        const tiles::SvgLevelLayout layout = SvgLayout::plan({{c.columns, c.rows}}).at(0);
        EXPECT_EQ(c.tileByTile, layout.tileByTile);
        const int across = BlockCounts::blocksAcross(std::max(c.columns, c.rows), layout.blockSide);
        if (!c.tileByTile) {
            // A power of two has a single bit set, so it shares none with the number below it: 8 &
            // 7 is 0.
            EXPECT_EQ(0, layout.blockSide & (layout.blockSide - 1)) << "a power of two";
            EXPECT_LE(across, SvgLayout::kMaxBlocksAcross);
            // With more than half the limit across, blocks of half the side would exceed it.
            EXPECT_GT(across, SvgLayout::kMaxBlocksAcross / 2) << "the smallest blocks that fit";
        }
        EXPECT_LE(across * layout.cell, SvgLayout::kGridSize);
    }
}

TEST(SvgLayout, BudgetsHoldOverThePicture)
{
    // Two levels of 64 x 64: the second no longer fits the tiles drawn one
    // by one and becomes blocks of one tile.
    const std::vector<tiles::SvgLevelLayout> two = SvgLayout::plan({{64, 64}, {64, 64}});
    EXPECT_TRUE(two[0].tileByTile);
    EXPECT_FALSE(two[1].tileByTile);
    EXPECT_EQ(1, two[1].blockSide);

    // Many large levels share the blocks: each gets fewer.
    const std::vector<tiles::SvgLevelLayout> one = SvgLayout::plan({{4096, 4096}});
    const std::vector<tiles::SvgLevelLayout> many = SvgLayout::plan(std::vector<SvgLayout::Size>(30, {4096, 4096}));
    long long blocks = 0;
    for (const tiles::SvgLevelLayout& layout : many) {
        // The first level alone sets the measure.
        EXPECT_GT(layout.blockSide, one[0].blockSide);
        blocks += static_cast<long long>(BlockCounts::blocksAcross(4096, layout.blockSide)) *
                  BlockCounts::blocksAcross(4096, layout.blockSide);
    }
    EXPECT_LE(blocks, SvgLayout::kBlockBudget);
}
