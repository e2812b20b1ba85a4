/*
 * Pins down how a data area is made and which tiles of a level it takes in. An area comes either
 * from text of the form X0,Y0,X1,Y1 or from an origin and an extent, and tilesOf() turns it into
 * one range of columns and rows for a level of a small test grid. The ranges are compared through
 * one helper, which treats empty ones apart. The last test holds the border between touching and
 * overlapping, where rounded tile edges would otherwise add a column or row.
 */
#include "check/DataArea.h"
#include "gridrecords.h"
#include "testgriddataset.h"
#include "TilesError.h"
#include "zuVec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tiles::DataArea;
using tiles::TileRange;

// Bounds are compared only where a range is expected to hold tiles, so an empty result passes
// whatever its four bounds are.
void expectRange(const TileRange& expected, const TileRange& range)
{
    EXPECT_EQ(range.empty(), expected.empty());
    if (!expected.empty()) {
        EXPECT_EQ(range.firstColumn, expected.firstColumn);
        EXPECT_EQ(range.lastColumn, expected.lastColumn);
        EXPECT_EQ(range.firstRow, expected.firstRow);
        EXPECT_EQ(range.lastRow, expected.lastRow);
    }
}

TEST(DataAreaTest, WithinGivesTheSouthWestAndNorthEastCorners)
{
    const DataArea area = DataArea::parse("10,-20.5,55,1.5e1");
    EXPECT_DOUBLE_EQ(area.minX(), 10.0);
    EXPECT_DOUBLE_EQ(area.minY(), -20.5);
    EXPECT_DOUBLE_EQ(area.maxX(), 55.0);
    EXPECT_DOUBLE_EQ(area.maxY(), 15.0);
}

TEST(DataAreaTest, WithinRefusesAnyOtherText)
{
    // Besides wrong counts and stray characters, the rows cover a number too large for a double
    // (1e999) and an area without height (10,15,55,15), which is refused like a reversed one.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "expected X0,Y0,X1,Y1"},
        {"1,2,3", "expected X0,Y0,X1,Y1"},
        {"1,2,3,4,5", "expected X0,Y0,X1,Y1"},
        {"1,2,3,4,", "expected X0,Y0,X1,Y1"},
        {"1,,3,4", "expected X0,Y0,X1,Y1"},
        {"1,2,3,4x", "expected X0,Y0,X1,Y1"},
        {"1,2,nan,4", "expected X0,Y0,X1,Y1"},
        {"1,2,1e999,4", "expected X0,Y0,X1,Y1"},
        {"55,-20,10,15", "the north-east corner (X1,Y1) must be east and north"},
        {"10,15,55,15", "the north-east corner (X1,Y1) must be east and north"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            DataArea::parse(c.text);
            ADD_FAILURE() << "no error";
        } catch (const tiles::Error& error) {
            // Found at position 0 means that the message starts with the option and the refused
            // text, so the user sees which value was meant.
            EXPECT_EQ(std::string(error.what()).find(std::string("--within ") + c.text + ": "), 0u) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

TEST(DataAreaTest, TheTilesThatMeetTheAreaAreOneRunOfColumnsAndRows)
{
    // The geodetic TMS grid: level 3 has 16 by 8 tiles of 22.5 degrees.
    GridRecords records;
    records.addLevel("0", 1, 2);
    records.addLevel("1", 2, 4);
    records.addLevel("2", 4, 8);
    records.addLevel("3", 8, 16);
    records.setCoverage(-180.0, -90.0, 360.0, 180.0);
    const TestGridDataset grid(records.grid());

    const struct {
        const char* what;
        DataArea area;
        int level;
        // First and last column, then first and last row, all inclusive. The first row of the
        // table covers 10 to 55 degrees east: (10 + 180) / 22.5 = 8.4 and (55 + 180) / 22.5 = 10.4
        // give columns 8 to 10.
        TileRange expected;
    } cases[] = {
        {"a raster of 45 by 30 degrees", DataArea::fromOriginExtent(10, -15, 45, 30), 3, {8, 10, 3, 4}},
        {"the same at level 0", DataArea::fromOriginExtent(10, -15, 45, 30), 0, {1, 1, 0, 0}},
        {"edges on tile edges: the tiles beyond are not met", DataArea::fromOriginExtent(0, 0, 22.5, 22.5), 3,
         {8, 8, 4, 4}},
        {"beyond the grid on every side", DataArea::fromOriginExtent(-500, -500, 1000, 1000), 2, {0, 7, 0, 3}},
        {"east of the grid", DataArea::fromOriginExtent(200, 0, 100, 10), 3, TileRange()},
        {"a sliver inside one tile", DataArea::fromOriginExtent(1, 1, 1e-9, 1e-9), 3, {8, 8, 4, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int rows = 0;
        int columns = 0;
        // The dimensions come back as rows, then columns, while tilesOf() takes columns first.
        ASSERT_EQ(grid.getLevelDimensions(c.level, &rows, &columns), 1);
        expectRange(c.expected, c.area.tilesOf(grid, c.level, columns, rows));
    }
}

// Tile edges from origin + index * size are rounded: -7.8 + 12.8 gives
// 5.000000000000001. Tiles that only touch the area's edge at 5 are outside.
TEST(DataAreaTest, TilesThatOnlyTouchTheAreaAreOutsideIt)
{
    // Four by four tiles of 12.8 degrees from -7.8: edges at -7.8, 5.0...01,
    // 17.8, 30.6 and 43.4.
    GridRecords records;
    records.addLevel("0", 4, 4);
    records.setCoverage(-7.8, -7.8, 51.2, 51.2);
    const TestGridDataset grid(records.grid());
    zuVec2<double> min;
    zuVec2<double> max;
    ASSERT_EQ(grid.getTileExtents(0, 0, 0, &min, &max), 1);
    // Were the edge exactly 5, the first case below would hold without any tolerance and prove
    // nothing.
    ASSERT_GT(max.x(), 5.0);  // the rounding this is about

    const struct {
        const char* what;
        DataArea area;
        // The cases bracket the tolerance: an overlap of about 1e-15 must not count, one of 0.0001
        // must.
        TileRange expected;
    } cases[] = {
        {"an area from 5: the tiles west and south of it only touch it", DataArea::fromOriginExtent(5, 5, 10, 10),
         {1, 1, 1, 1}},
        {"an area up to 5 (and a little beyond it): the tiles east and north only touch it",
         DataArea::fromOriginExtent(-7.8, -7.8, 12.8 + 2e-15, 12.8 + 2e-15), {0, 0, 0, 0}},
        {"an area from just below the edge by more than the tolerance", DataArea::fromOriginExtent(4.9999, 5, 10, 10),
         {0, 1, 1, 1}},
        {"an area that reaches past the edge by more than the tolerance",
         DataArea::fromOriginExtent(-7.8, -7.8, 12.8001, 12.8), {0, 1, 0, 0}},
        {"an area that only touches the grid's east edge", DataArea::fromOriginExtent(43.4, 0, 10, 10), TileRange()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectRange(c.expected, c.area.tilesOf(grid, 0, 4, 4));
    }
}

}  // namespace
