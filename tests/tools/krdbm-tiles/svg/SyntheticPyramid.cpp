/*
 * Builds pictures whose tiles are computed on request instead of stored. Both public functions go
 * through pyramid(), which lays out the levels and asks a factory once per level for the function
 * that gives a tile's category. realistic() decides by position and hash; worstCase() runs
 * pyramid() twice, first for the level sizes to plan with, then with the planned block sides.
 */
#include "SyntheticPyramid.h"
#include "svg/SvgLayout.h"

#include <cstdint>

using tiles::SvgLayout;
using tiles::SvgReport;
using tiles::TileCategory;

namespace syntheticpyramid {

namespace {

// A repeatable scramble of a tile's address.
std::uint32_t hashOf(int level, int column, int row)
{
    // Unsigned arithmetic wraps, so the products are well defined, and the same address gives the
    // same hash on every run.
    std::uint32_t h = static_cast<std::uint32_t>(level) * 0x9e3779b1u;
    h ^= static_cast<std::uint32_t>(column) * 0x85ebca6bu;
    h ^= static_cast<std::uint32_t>(row) * 0xc2b2ae35u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 13;
    return h;
}

// The levels of both datasets, each given its category function.
template <class CategoryOf>
SvgReport::Picture pyramid(int lastSide, CategoryOf categoryOf)
{
    SvgReport::Picture picture;
    picture.database = "synthetic";
    // For lastSide 4 the square dataset gets 1 x 1, 2 x 2 and 4 x 4, the world 2 x 1 and 4 x 2.
    // For lastSide 1 the world has no levels.
    for (int widthFactor : {1, 2}) {
        SvgReport::Dataset dataset;
        dataset.name = widthFactor == 1 ? "square" : "world";
        dataset.title = widthFactor == 1 ? "square levels" : "levels twice as wide as tall";
        int level = 0;
        // The world's levels end at half the square's rows.
        for (int side = 1; side * widthFactor <= lastSide; side *= 2, ++level) {
            SvgReport::Level drawn;
            drawn.level = level;
            drawn.name = "L" + std::to_string(level);
            drawn.columns = side * widthFactor;
            drawn.rows = side;
            // The factory runs here, level by level and square before world; worstCase() relies on
            // that order.
            drawn.categoryAt = categoryOf(level, drawn.columns, drawn.rows);
            dataset.levels.push_back(std::move(drawn));
        }
        picture.datasets.push_back(std::move(dataset));
    }
    return picture;
}

}  // namespace

SvgReport::Picture realistic(int lastSide)
{
    return pyramid(lastSide, [](int level, int columns, int rows) {
        // Captured by value, because the picture keeps this function after the factory's arguments
        // are gone.
        return [level, columns, rows](int column, int row) {
            // Positions in the level's extent, 0 to 1 from the south-west.
            const double x = (column + 0.5) / columns;
            const double y = (row + 0.5) / rows;
            // The last term rounds off the north-west corner of the data. Outside tiles are
            // settled first, so the later rules apply only within the data.
            if (x < 0.2 || x > 0.8 || y < 0.15 || y > 0.7 || (x - 0.2) * (x - 0.2) + (y - 0.7) * (y - 0.7) < 0.02)
                return TileCategory::outsideData;
            // The unbuilt part is decided before the holes, so none are scattered in it; about one
            // tile in 20000 there is an orphan instead.
            if (level >= 7 && x > 0.6 && y > 0.45)
                return hashOf(level, column, row) % 20000 == 1 ? TileCategory::orphan : TileCategory::missing;
            // On the square level 6, 64 tiles wide, this covers columns 19 to 22 and rows 13 to
            // 16.
            if (level >= 6 && x > 0.3 && x < 0.36 && y > 0.2 && y < 0.26)
                return TileCategory::notAccessible;
            if (level >= 3 && hashOf(level, column, row) % 40000 == 0)
                return TileCategory::hole;
            return TileCategory::present;
        };
    });
}

SvgReport::Picture worstCase(int lastSide)
{
    // The block sides the picture will choose, to take turns with.
    SvgReport::Picture sizes = pyramid(lastSide, [](int, int, int) { return tiles::TileCategoryAt(); });
    std::vector<SvgLayout::Size> levels;
    for (const SvgReport::Dataset& dataset : sizes.datasets) {
        for (const SvgReport::Level& level : dataset.levels)
            levels.push_back({level.columns, level.rows});
    }
    // Planning needs only columns and rows, so the first pyramid carries no usable category
    // functions.
    const std::vector<tiles::SvgLevelLayout> layouts = SvgLayout::plan(levels);
    std::size_t next = 0;
    return pyramid(lastSide, [&](int, int, int) {
        // The n-th call takes the n-th layout, which matches because both pyramids list their
        // levels in the same order. The outer lambda may capture by reference since it runs only
        // inside pyramid(); the inner one outlives this function and so copies side.
        const long long side = layouts[next++].blockSide;
        return [side](int column, int row) {
            const long long blockColumn = column / side;
            const long long blockRow = row / side;
            const bool present = (blockColumn + blockRow) % 2 == 0;
            const long long inColumn = column % side;
            const long long inRow = row % side;
            // The markers sit in the block's first row and win over its fill. With side 2, tile
            // (5, 2) is in block (2, 1), which is a missing one, but its place (1, 0) makes it not
            // accessible.
            if (side > 1 && inColumn == 0 && inRow == 0)
                return TileCategory::hole;
            if (side > 1 && inColumn == 1 && inRow == 0)
                return TileCategory::notAccessible;
            // A block of side 2 has no third column, so it gets no orphan.
            if (side > 2 && inColumn == 2 && inRow == 0)
                return TileCategory::orphan;
            // The category moves on by 1 per column and by 2 per row, so tiles sharing an edge
            // differ.
            if (side == 1)
                return static_cast<TileCategory>((column + 2 * row) % tiles::kNumTileCategories);
            return present ? TileCategory::present : TileCategory::missing;
        };
    });
}

}  // namespace syntheticpyramid
