#include "session/DatasetLookup.h"

#include <gtest/gtest.h>

#include <climits>

namespace tiles {
namespace {

// The tile count both info views show: a level with a negative dimension
// (a level list entry of a record made in code; record files refuse one)
// holds no tile, and the largest levels do not overflow.
TEST(DatasetLookup, TileCountOfALevel)
{
    const struct {
        int rows;
        int columns;
        unsigned long long tiles;
    } cases[] = {
        {1, 2, 2},
        {0, 5, 0},
        {-2, 3, 0},
        {3, -2, 0},
        {-2, -3, 0},
        {INT_MAX, INT_MAX, static_cast<unsigned long long>(INT_MAX) * INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " by " + std::to_string(c.columns));
        EXPECT_EQ(c.tiles, DatasetLookup::numTiles(c.rows, c.columns));
    }
}

}  // namespace
}  // namespace tiles
