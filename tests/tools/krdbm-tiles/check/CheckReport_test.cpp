// The counts of a check: per level from its sets and checked range, summed
// over levels and datasets, and saturating instead of wrapping.
#include "check/CheckReport.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using tiles::CheckReport;
using tiles::DatasetCheck;
using tiles::LevelCheck;
using tiles::TileBitset;
using tiles::TileCount;
using tiles::TileRange;

const TileCount kMax = std::numeric_limits<TileCount>::max();

// Saturation starts only past the maximum: kMax - 1 plus 1 reaches it exactly, while kMax - 1 plus
// 2 would go one beyond and must stay at kMax.
TEST(CheckReport, AddTilesSaturatesAtTheLargestCount)
{
    const struct {
        TileCount a;
        TileCount b;
        TileCount sum;
    } cases[] = {
        {0, 0, 0},
        {1, 2, 3},
        {kMax - 1, 1, kMax},
        {kMax, 0, kMax},
        {0, kMax, kMax},
        {kMax, 1, kMax},
        {kMax - 1, 2, kMax},
        {kMax / 2 + 1, kMax / 2 + 1, kMax},
        {kMax, kMax, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " + " + std::to_string(c.b));
        EXPECT_EQ(c.sum, tiles::addTiles(c.a, c.b));
        // The swapped call makes sure the result does not depend on which operand is near the
        // limit.
        EXPECT_EQ(c.sum, tiles::addTiles(c.b, c.a));
    }
}

using Tiles = std::vector<std::pair<int, int>>;  // (column, row)

// Builds one level's result from lists of tiles. columns and rows must be set before the bitsets
// are made, because numTiles gives the bitsets their size and index turns a (column, row) pair
// into a bit number.
LevelCheck level(int columns, int rows, const TileRange& checked, const Tiles& found, const Tiles& notAccessible)
{
    LevelCheck check;
    check.columns = columns;
    check.rows = rows;
    check.checked = checked;
    check.found = TileBitset(check.numTiles());
    for (const auto& tile : found)
        check.found.set(check.index(tile.first, tile.second));
    // Without listed tiles the set stays default-constructed, so the counts are also tested on a
    // level that has no such set.
    if (!notAccessible.empty())
        check.notAccessible = TileBitset(check.numTiles());
    for (const auto& tile : notAccessible)
        check.notAccessible.set(check.index(tile.first, tile.second));
    return check;
}

TEST(CheckReport, ALevelCountsItsTilesFromItsSetsAndCheckedRange)
{
    // Traced for 4 by 3 tiles: {1, 2, 0, 1} checks columns 1 to 2 of rows 0 to 1, which is 4
    // tiles; the other 8 are outside, and with one found 3 are missing. {-5, 1, 2, 9} is cut to
    // columns 0 to 1 of row 2, so 2 tiles are checked. In {2, 1, 0, 2} the last column comes
    // before the first, so nothing is checked and all 12 are outside.
    const struct {
        const char* what;
        int columns;
        int rows;
        TileRange checked;
        Tiles found;
        Tiles notAccessible;
        TileCount tiles, checkedTiles, outside, foundTiles, notAccessibleTiles, missing;
    } cases[] = {
        {"every tile checked, none found", 4, 3, TileRange::unlimited(), {}, {}, 12, 12, 0, 0, 0, 12},
        {"found and not accessible", 4, 3, TileRange::all(4, 3), {{0, 0}, {3, 2}}, {{1, 1}}, 12, 12, 0, 2, 1, 9},
        {"a checked range within the level", 4, 3, {1, 2, 0, 1}, {{1, 0}}, {}, 12, 4, 8, 1, 0, 3},
        {"a checked range beyond the level's edges", 4, 3, {-5, 1, 2, 9}, {{0, 2}}, {}, 12, 2, 10, 1, 0, 1},
        {"an empty checked range", 4, 3, {2, 1, 0, 2}, {}, {}, 12, 0, 12, 0, 0, 0},
        {"a level without tiles", 0, 0, TileRange::unlimited(), {}, {}, 0, 0, 0, 0, 0, 0},
        {"every tile found", 2, 2, TileRange::all(2, 2), {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {}, 4, 4, 0, 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelCheck check = level(c.columns, c.rows, c.checked, c.found, c.notAccessible);
        EXPECT_EQ(c.tiles, check.numTiles());
        EXPECT_EQ(c.checkedTiles, check.numChecked());
        EXPECT_EQ(c.outside, check.numOutside());
        EXPECT_EQ(c.foundTiles, check.numFound());
        EXPECT_EQ(c.notAccessibleTiles, check.numNotAccessible());
        EXPECT_EQ(c.missing, check.numMissing());
        // Every tile is exactly one of outside, found, not accessible, missing.
        for (int row = 0; row < c.rows; ++row) {
            for (int column = 0; column < c.columns; ++column) {
                // Adding the four answers as 0 or 1 catches both an overlap, which gives 2 or
                // more, and a gap, which gives 0.
                const int kinds = check.isOutside(column, row) + check.isFound(column, row) +
                                  check.isNotAccessible(column, row) + check.isMissing(column, row);
                EXPECT_EQ(1, kinds) << "tile (" << column << ", " << row << ")";
            }
        }
    }
}

// The first level has 12 tiles: 2 found, 1 not accessible, 9 missing. The second has 4, of which
// column 0 is checked: 1 found, 1 missing, 2 outside. Together that makes 16 tiles, 3 found and 10
// missing. The second dataset adds 5 tiles, 1 found and 4 missing, which gives the report 21, 4
// and 14.
TEST(CheckReport, SumsItsLevelsAndDatasets)
{
    DatasetCheck first;
    first.levels.push_back(level(4, 3, TileRange::all(4, 3), {{0, 0}, {1, 0}}, {{2, 2}}));
    first.levels.push_back(level(2, 2, {0, 0, 0, 1}, {{0, 0}}, {}));
    // The level helper fills only found and notAccessible, so holes and orphans are set here by
    // hand, each sized to its level's tile count: 2 by 2 makes 4.
    first.levels.back().holes = TileBitset(4);
    first.levels.back().holes.set(1);
    DatasetCheck second;
    second.levels.push_back(level(5, 1, TileRange::all(5, 1), {{4, 0}}, {}));
    second.levels.back().orphans = TileBitset(5);
    second.levels.back().orphans.set(4);

    CheckReport report;
    report.datasets.push_back(std::move(first));
    report.datasets.push_back(std::move(second));
    // Each row pairs a dataset's member function with the report's function for the same count, so
    // one loop checks both sums.
    const struct {
        const char* what;
        TileCount (DatasetCheck::*ofDataset)() const;
        TileCount (CheckReport::*ofReport)() const;
        TileCount first;  // of the first dataset
        TileCount all;    // of the report
    } counts[] = {
        {"tiles", &DatasetCheck::numTiles, &CheckReport::numTiles, 16, 21},
        {"found", &DatasetCheck::numFound, &CheckReport::numFound, 3, 4},
        {"not accessible", &DatasetCheck::numNotAccessible, &CheckReport::numNotAccessible, 1, 1},
        {"outside", &DatasetCheck::numOutside, &CheckReport::numOutside, 2, 2},
        {"missing", &DatasetCheck::numMissing, &CheckReport::numMissing, 10, 14},
        {"holes", &DatasetCheck::numHoles, &CheckReport::numHoles, 1, 1},
        {"orphans", &DatasetCheck::numOrphans, &CheckReport::numOrphans, 0, 1},
    };
    for (const auto& count : counts) {
        SCOPED_TRACE(count.what);
        EXPECT_EQ(count.first, (report.datasets[0].*count.ofDataset)());
        EXPECT_EQ(count.all, (report.*count.ofReport)());
    }
    // The 14 missing tiles and the one not accessible keep the report from being complete.
    EXPECT_FALSE(report.complete());
}

// Only the two tiles of row 0 decide the outcome. A tile that is not accessible prevents
// completeness just as a missing one does.
TEST(CheckReport, IsCompleteWhenEveryTileWhereDataIsExpectedWasFound)
{
    const struct {
        const char* what;
        Tiles found;
        Tiles notAccessible;
        bool complete;
    } cases[] = {
        {"both checked tiles found", {{0, 0}, {1, 0}}, {}, true},
        {"one missing", {{0, 0}}, {}, false},
        {"one not accessible", {{0, 0}}, {{1, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DatasetCheck dataset;
        // Row 1 lies outside: its tiles count for nothing.
        dataset.levels.push_back(level(2, 2, {0, 1, 0, 0}, c.found, c.notAccessible));
        CheckReport report;
        report.datasets.push_back(std::move(dataset));
        EXPECT_EQ(c.complete, report.complete());
    }
    // A report without datasets has no tile left to find, so it counts as complete.
    EXPECT_TRUE(CheckReport().complete());
}

// Levels of 2^31 - 1 by 2^31 - 1 tiles: five of them hold more tiles than
// a count can, and the sums say so with the largest count.
TEST(CheckReport, SumsSaturateInsteadOfWrapping)
{
    DatasetCheck dataset;
    for (int i = 0; i < 5; ++i) {
        // Filled without the level helper, which would ask for a bit for each of about 4.6e18
        // tiles. The found set stays empty, and the checked range keeps its default, which has to
        // cover the tiles for numMissing to saturate as well.
        LevelCheck huge;
        huge.columns = INT_MAX;
        huge.rows = INT_MAX;
        dataset.levels.push_back(std::move(huge));
    }
    // Each factor is widened before the multiplication, because the product, 4611686014132420609,
    // would overflow an int.
    const TileCount one = TileCount(INT_MAX) * TileCount(INT_MAX);
    EXPECT_EQ(one, dataset.levels.front().numTiles());
    EXPECT_EQ(kMax, dataset.numTiles());
    EXPECT_EQ(kMax, dataset.numMissing());
    EXPECT_EQ(0u, dataset.numFound());

    CheckReport report;
    report.datasets.push_back(std::move(dataset));
    DatasetCheck small;
    // One more tile is added to a dataset already at the largest count, so the report's own sum
    // over datasets has to saturate too.
    small.levels.push_back(level(1, 1, TileRange::unlimited(), {}, {}));
    report.datasets.push_back(std::move(small));
    EXPECT_EQ(kMax, report.numTiles());
    EXPECT_EQ(kMax, report.numMissing());
}

}  // namespace
