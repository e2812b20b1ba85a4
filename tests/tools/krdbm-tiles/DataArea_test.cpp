/*
 * Tests a data area in two steps: reading it from the text of --within, and turning it into the
 * run of tiles it meets at one level. The parsing tests check the corners and the error messages.
 * The tile test builds a four-level grid with GridRecords, wraps its record in TestGridDataset and
 * compares the result of tilesOf with the listed ranges.
 */
#include "DataArea.h"
#include "TilesError.h"
#include "gridrecords.h"
#include "testgriddataset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tiles::DataArea;
using tiles::TileRange;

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
    // The last two texts are well-formed numbers with corners out of order: 10 lies west of 55,
    // and in the other Y1 equals Y0, so an area without height is refused too.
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
            // Position 0 means that the message starts with the option and the text as given; the
            // reason may stand anywhere in it.
            EXPECT_EQ(std::string(error.what()).find(std::string("--within ") + c.text + ": "), 0u) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

TEST(DataAreaTest, TheTilesThatMeetTheAreaAreOneRunOfColumnsAndRows)
{
    // The geodetic TMS grid: level 3 has 16 by 8 tiles of 22.5 degrees.
    GridRecords records;
    // addLevel takes rows before columns, so level 0 is one row of two tiles.
    records.addLevel("0", 1, 2);
    records.addLevel("1", 2, 4);
    records.addLevel("2", 4, 8);
    records.addLevel("3", 8, 16);
    records.setCoverage(-180.0, -90.0, 360.0, 180.0);
    const TestGridDataset grid(records.grid());

    // Ranges read first column, last column, first row, last row, counted from the south-west
    // corner. At level 3 the raster runs from x = 10 to 55: (10 + 180) / 22.5 = 8.4 and (55 + 180)
    // / 22.5 = 10.4 give columns 8 to 10. From y = -15 to 15, 3.3 and 4.7 give rows 3 to 4.
    const struct {
        const char* what;
        DataArea area;
        int level;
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
        ASSERT_EQ(grid.getLevelDimensions(c.level, &rows, &columns), 1);
        // Mind the order: tilesOf takes columns first, while getLevelDimensions fills rows first.
        const TileRange range = c.area.tilesOf(grid, c.level, columns, rows);
        EXPECT_EQ(range.empty(), c.expected.empty());
        // For an empty range only the emptiness is compared, so its bounds may hold other numbers
        // than the expected ones.
        if (!c.expected.empty()) {
            EXPECT_EQ(range.firstColumn, c.expected.firstColumn);
            EXPECT_EQ(range.lastColumn, c.expected.lastColumn);
            EXPECT_EQ(range.firstRow, c.expected.firstRow);
            EXPECT_EQ(range.lastRow, c.expected.lastRow);
        }
    }
}

}  // namespace
