/*
 * Checks a tiled grid of levels: which levels and tiles exist, where tiles lie, how they nest, and
 * which tile is nearest to a point. A grid refers to a layout, which holds the level list and an
 * optional coverage giving origin and extent. Level numbers start at the grid's first level, so a
 * level's place in the list is its number minus that. Failed queries must leave their outputs
 * alone, and extreme numbers must not overflow.
 */
#include "lxGridDataset.h"
#include "lxCoordSys.h"
#include "lxCoverage.h"
#include "lxLayout.h"
#include "lxLevel.h"
#include "lxLevelList.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The status of the integer-returning queries when they fail; they return 1 on success.
const int kFailure = -32767;

// A grid whose records are held only by the grid, so releasing the grid
// releases them all.
lxGridDataset* makeGrid(int firstLevel, const std::vector<std::pair<int, int>>& rowsAndColumns, bool withCoverage)
{
    lxGridDataset* grid = new lxGridDataset;
    lxLayout* layout = new lxLayout;
    lxLevelList* levels = new lxLevelList;
    for (const auto& dimensions : rowsAndColumns) {
        lxLevel* level = new lxLevel;
        // Dimensions are given as rows, then columns, while tile queries take column before row.
        level->setDimensions(dimensions.first, dimensions.second);
        levels->addLevel(level);
    }
    layout->setLevelList(levels);
    if (withCoverage) {
        lxCoverage* coverage = new lxCoverage;
        coverage->set(10.0, 40.0, 8.0, 2.0);
        layout->setCoverage(coverage);
    }
    grid->setLayout(layout);
    grid->setFirstLevel(firstLevel);
    return grid;
}

// Levels 2, 3 and 4 with 1 x 2, 2 x 4 and 4 x 8 tiles (rows x columns) over
// origin (10, 40), extent (8, 2).
class lxGridDatasetTest : public ::testing::Test {
protected:
    // The nested list is in rows and columns, from the coarsest level to the finest.
    void SetUp() override { m_grid = makeGrid(2, {{1, 2}, {2, 4}, {4, 8}}, true); }
    void TearDown() override { m_grid->unref(); }
    lxGridDataset* m_grid = nullptr;
};

TEST_F(lxGridDatasetTest, LevelRange)
{
    EXPECT_EQ(2, m_grid->getFirstLevel());
    EXPECT_EQ(4, m_grid->getLastLevel());
    EXPECT_EQ(3, m_grid->getNumLevels());
    // The extreme values matter because subtracting the first level, 2, from INT_MIN would
    // overflow.
    const std::pair<int, bool> cases[] = {{INT_MIN, false}, {1, false}, {2, true}, {4, true}, {5, false}, {INT_MAX, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(c.second, m_grid->levelExists(c.first));
    }
}

TEST_F(lxGridDatasetTest, AnswersForExistingTiles)
{
    // Level 3 has 4 columns and 2 rows, so column 3, row 1 is its last tile. Swapped arguments
    // would fall outside.
    EXPECT_TRUE(m_grid->cellExists(3, 3, 1));
    EXPECT_TRUE(m_grid->cellExists(2, 0, 0));

    zuVec2<double> min, max, center;
    m_grid->getGridExtents(&min, &max);
    EXPECT_EQ(10.0, min.x());
    EXPECT_EQ(40.0, min.y());
    EXPECT_EQ(18.0, max.x());
    EXPECT_EQ(42.0, max.y());

    // A level 3 tile measures 8 / 4 = 2 by 2 / 2 = 1, so tile (1, 1) starts at 10 + 2 = 12 and 40
    // + 1 = 41.
    EXPECT_EQ(1, m_grid->getTileExtents(3, 1, 1, &min, &max));
    EXPECT_EQ(12.0, min.x());
    EXPECT_EQ(41.0, min.y());
    EXPECT_EQ(14.0, max.x());
    EXPECT_EQ(42.0, max.y());
    EXPECT_EQ(1, m_grid->getTileCenter(3, 1, 1, &center));
    EXPECT_EQ(13.0, center.x());
    EXPECT_EQ(41.5, center.y());

    int rows = 0, columns = 0;
    EXPECT_EQ(1, m_grid->getLevelDimensions(3, &rows, &columns));
    EXPECT_EQ(2, rows);
    EXPECT_EQ(4, columns);
    m_grid->getMaxDimensions(&rows, &columns);
    EXPECT_EQ(4, rows);
    EXPECT_EQ(8, columns);

    int x = 0, y = 0;
    // The subdivision is the ratio of tiles to the level before. The first level has none before
    // it and reports 1; level 4 has 8 / 4 = 2 and 4 / 2 = 2.
    EXPECT_EQ(1, m_grid->getLevelSubdivisions(2, &x, &y));
    EXPECT_EQ(1, x);
    EXPECT_EQ(1, y);
    EXPECT_EQ(1, m_grid->getLevelSubdivisions(4, &x, &y));
    EXPECT_EQ(2, x);
    EXPECT_EQ(2, y);

    int parentColumn = 0, parentRow = 0;
    // The parent is found by whole division by the subdivision: column 7 / 2 = 3 and row 3 / 2 =
    // 1.
    EXPECT_EQ(1, m_grid->getParentTile(4, 7, 3, &parentColumn, &parentRow));
    EXPECT_EQ(3, parentColumn);
    EXPECT_EQ(1, parentRow);
    EXPECT_EQ(1, m_grid->getParentTile(3, 3, 1, &parentColumn, &parentRow));
    EXPECT_EQ(1, parentColumn);
    EXPECT_EQ(0, parentRow);
}

TEST_F(lxGridDatasetTest, MissingLevelsAndTilesLeaveOutputsUntouched)
{
    struct Case {
        int level, column, row;
    };
    // The values lie just outside each limit and at the ends of the int range. Level 3 allows
    // columns 0 to 3 and rows 0 to 1.
    const Case cases[] = {
        {INT_MIN, 0, 0}, {1, 0, 0}, {5, 0, 0}, {INT_MAX, 0, 0},
        {3, -1, 0}, {3, 4, 0}, {3, 0, -1}, {3, 0, 2}, {3, INT_MIN, INT_MIN}, {3, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << "/" << c.column << "/" << c.row);
        EXPECT_FALSE(m_grid->cellExists(c.level, c.column, c.row));
        zuVec2<double> min(-1.0, -1.0), max(-1.0, -1.0);
        EXPECT_EQ(kFailure, m_grid->getTileExtents(c.level, c.column, c.row, &min, &max));
        // Writes to the same variable as the call before, so one check of min covers both
        // failures.
        EXPECT_EQ(kFailure, m_grid->getTileCenter(c.level, c.column, c.row, &min));
        EXPECT_EQ(-1.0, min.x());
        EXPECT_EQ(-1.0, max.y());
        int a = -7, b = -7;
        EXPECT_EQ(kFailure, m_grid->getParentTile(c.level, c.column, c.row, &a, &b));
        EXPECT_EQ(-7, a);
        EXPECT_EQ(-7, b);
    }
    for (int level : {INT_MIN, 1, 5, INT_MAX}) {
        SCOPED_TRACE(level);
        int a = -7, b = -7;
        EXPECT_EQ(kFailure, m_grid->getLevelDimensions(level, &a, &b));
        EXPECT_EQ(kFailure, m_grid->getLevelSubdivisions(level, &a, &b));
        // The point is inside the grid, so the missing level is the only reason to fail.
        EXPECT_FALSE(m_grid->getClosestTile(level, zuVec2<double>(12.0, 41.0), &a, &b));
        EXPECT_EQ(-7, a);
        EXPECT_EQ(-7, b);
    }
    int a = -7, b = -7;
    // The level and tile exist here, unlike in the cases above. Subdivisions succeed on the first
    // level, but a parent cannot be named.
    EXPECT_EQ(kFailure, m_grid->getParentTile(2, 0, 0, &a, &b));  // the first level has no parent
    EXPECT_EQ(-7, a);
}

TEST_F(lxGridDatasetTest, ClosestTileClampsToTheEdge)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, y;
        bool found;
        int column, row;
    };
    // The far edge computes to column (18 - 10) / 2 = 4 and row (42 - 40) / 1 = 2, each one past
    // the end, and is clamped to 3 and 1. Finite points are clamped however far away they are, but
    // NaN or an infinity in either coordinate is refused.
    const Case cases[] = {
        {13.0, 41.5, true, 1, 1},
        {10.0, 40.0, true, 0, 0},
        {17.999, 41.999, true, 3, 1},
        {18.0, 42.0, true, 3, 1},
        {-1e300, -1e300, true, 0, 0},
        {1e300, 1e300, true, 3, 1},
        {nan, 41.0, false, -7, -7},
        {13.0, inf, false, -7, -7},
        {-inf, 41.0, false, -7, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        int column = -7, row = -7;
        EXPECT_EQ(c.found, m_grid->getClosestTile(3, zuVec2<double>(c.x, c.y), &column, &row));
        EXPECT_EQ(c.column, column);
        EXPECT_EQ(c.row, row);
    }
}

TEST(lxGridDataset, WithoutCoverageTheGridIsTheUnitSquare)
{
    lxGridDataset* grid = makeGrid(0, {{2, 4}}, false);
    zuVec2<double> min, max;
    grid->getGridExtents(&min, &max);
    EXPECT_EQ(0.0, min.x());
    EXPECT_EQ(1.0, max.y());
    // With 4 columns and 2 rows a tile measures 0.25 by 0.5, so tile (1, 1) covers 0.25 to 0.5 and
    // 0.5 to 1.
    EXPECT_EQ(1, grid->getTileExtents(0, 1, 1, &min, &max));
    EXPECT_EQ(0.25, min.x());
    EXPECT_EQ(0.5, min.y());
    EXPECT_EQ(0.5, max.x());
    EXPECT_EQ(1.0, max.y());
    int column = 0, row = 0;
    // 0.9 * 4 = 3.6 gives column 3, and 0.1 * 2 = 0.2 gives row 0.
    EXPECT_TRUE(grid->getClosestTile(0, zuVec2<double>(0.9, 0.1), &column, &row));
    EXPECT_EQ(3, column);
    EXPECT_EQ(0, row);
    grid->unref();
}

TEST(lxGridDataset, WithoutLayoutThereAreNoLevels)
{
    lxGridDataset* grid = new lxGridDataset;
    grid->setFirstLevel(5);
    EXPECT_EQ(0, grid->getNumLevels());
    // The last level is first + count - 1, here 5 + 0 - 1. A last level below the first therefore
    // means an empty range.
    EXPECT_EQ(4, grid->getLastLevel());
    EXPECT_FALSE(grid->levelExists(5));
    int rows = -1, columns = -1;
    grid->getMaxDimensions(&rows, &columns);
    EXPECT_EQ(0, rows);
    EXPECT_EQ(0, columns);
    grid->unref();
}

TEST(lxGridDataset, ExtremeNumbersDoNotOverflow)
{
    // Three levels start one below INT_MAX, so only the first two can have a number and the 3 x 3
    // level is out of reach.
    lxGridDataset* top = makeGrid(INT_MAX - 1, {{1, INT_MAX}, {INT_MAX, INT_MAX}, {3, 3}}, true);
    EXPECT_EQ(INT_MAX, top->getLastLevel());  // INT_MAX - 1 + 3 - 1 does not fit
    EXPECT_TRUE(top->levelExists(INT_MAX));
    EXPECT_FALSE(top->levelExists(INT_MIN));
    int column = 0, row = 0;
    // The parent level has one row and INT_MAX columns. Columns therefore divide by 1 and stay,
    // while rows divide by INT_MAX and end up as 0.
    EXPECT_EQ(1, top->getParentTile(INT_MAX, INT_MAX - 1, INT_MAX - 1, &column, &row));
    EXPECT_EQ(INT_MAX - 1, column);
    EXPECT_EQ(0, row);
    // Scaling this point gives a value far beyond int, so it has to be clamped before it is
    // converted.
    EXPECT_TRUE(top->getClosestTile(INT_MAX, zuVec2<double>(1e300, 1e300), &column, &row));
    EXPECT_EQ(INT_MAX - 1, column);
    EXPECT_EQ(INT_MAX - 1, row);
    top->unref();

    lxGridDataset* bottom = makeGrid(INT_MIN, {{1, 1}, {0, 0}, {2, 2}}, true);
    int x = -7, y = -7;
    EXPECT_EQ(1, bottom->getLevelSubdivisions(INT_MIN, &x, &y));
    EXPECT_EQ(1, x);
    // The level before has no tiles to divide by. The call still succeeds and reports 0
    // subdivisions.
    EXPECT_EQ(1, bottom->getLevelSubdivisions(INT_MIN + 2, &x, &y));  // after a level without tiles
    EXPECT_EQ(0, x);
    // The parent's number would be one below INT_MIN, so the first level must be recognized
    // without computing it.
    EXPECT_EQ(kFailure, bottom->getParentTile(INT_MIN, 0, 0, &x, &y));
    // The level exists but has no tiles, so there is nothing to clamp to.
    EXPECT_FALSE(bottom->getClosestTile(INT_MIN + 1, zuVec2<double>(12.0, 41.0), &x, &y));
    EXPECT_EQ(INT_MIN + 2, bottom->getLastLevel());
    bottom->unref();
}

TEST(lxGridDataset, HoldsCountedReferencesAndTexts)
{
    lxGridDataset* grid = new lxGridDataset;
    lxLayout* layout = new lxLayout;
    lxCoordSys* coordSys = new lxCoordSys;
    // The test's own references let the counts be read after the grid has given up its share.
    layout->ref();
    coordSys->ref();
    grid->setLayout(layout);
    grid->setCoordSys(coordSys);
    EXPECT_EQ(layout, grid->getLayout());
    EXPECT_EQ(coordSys, grid->getCoordSys());
    EXPECT_EQ(2, layout->getRef());
    // Setting null releases the reference held so far.
    grid->setCoordSys(nullptr);
    EXPECT_EQ(1, coordSys->getRef());

    // The accessor returns a reference, so assigning to the call stores the text in the grid.
    for (int i = 0; i < lxGridDataset::kNumSearchDirectories; ++i)
        grid->searchDirectory(i) = i == 1 ? "second" : "";
    grid->fileFormat() = "dds";
    grid->volume() = "E:";
    grid->rootPath() = "\\tiles";
    // Reading through a pointer to const shows that the texts can be had from a grid that must not
    // change.
    const lxGridDataset* view = grid;
    EXPECT_STREQ("second", view->searchDirectory(1).c_str());
    EXPECT_STREQ("dds", view->fileFormat().c_str());
    EXPECT_STREQ("E:", view->volume().c_str());
    EXPECT_STREQ("\\tiles", view->rootPath().c_str());
    EXPECT_STREQ("", view->datasetName().c_str());

    grid->unref();
    EXPECT_EQ(1, layout->getRef());
    layout->unref();
    coordSys->unref();
}

}  // namespace
