/*
 * Compares two ways of finding the holes and orphans of a pyramid: PyramidAnalysis::run, which can
 * work on whole words of tiles where a parent splits into a whole number of children, and
 * runTileByTile, which serves as the reference. Each grid of kGrids becomes a record in the
 * fixture, and checked() fills its levels with repeatable pseudo-random results. One test compares
 * the subdivision found between neighbouring levels with the table, the other runs both ways on
 * equal checks and compares what they mark.
 */
#include "check/CheckReport.h"
#include "check/PyramidAnalysis.h"
#include "check/SubdividedParents.h"
#include "gridrecords.h"
#include "testgriddataset.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using tiles::DatasetCheck;
using tiles::LevelCheck;
using tiles::PyramidAnalysis;
using tiles::SubdividedParents;
using tiles::TileBitset;
using tiles::TileRange;

using Dimensions = std::vector<std::pair<int, int>>;  // (rows, columns) per level
using Subdivisions = std::vector<std::pair<int, int>>;  // (x, y) per level after the first; (0, 0): tile by tile

// How a synthetic check left the levels.
enum class Fill {
    // The value also seeds the random numbers, so each fill draws a sequence of its own.
    kFoundOrMissing,    // about 70 % found
    kSomeNotAccessible, // and about 5 % not accessible
    kPartlyChecked,     // and each level checked only in a band inside it
};

// `expected` has one entry less than `levels`, since the first level has no parent. The pairs run
// in opposite orders: {2, 3} to {4, 9} is 9 / 3 = 3 across and 4 / 2 = 2 down, written {3, 2}.
struct GridCase {
    const char* name;
    Dimensions levels;
    Subdivisions expected;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case by its name instead
// of its bytes.
void PrintTo(const GridCase& grid, std::ostream* stream)
{
    *stream << grid.name;
}

class SubdividedParentsTest : public ::testing::TestWithParam<GridCase> {
protected:
    SubdividedParentsTest() : m_grid(nullptr)
    {
        for (std::size_t i = 0; i < GetParam().levels.size(); ++i)
            m_records.addLevel(std::to_string(i).c_str(), GetParam().levels[i].first, GetParam().levels[i].second);
        // Done once all levels are in the records. m_records is declared before m_grid, so its
        // grid outlives the dataset that uses it.
        m_grid.setLxGridDataset(m_records.grid());
    }

    // The same pseudo-random check for the same fill.
    DatasetCheck checked(Fill fill) const
    {
        // The standard fixes the output of mt19937 for a given seed, and the plain remainder below
        // keeps the draws equal on every platform, which a standard distribution would not.
        std::mt19937 random(static_cast<unsigned>(fill) + 17);
        DatasetCheck dataset;
        for (std::size_t i = 0; i < GetParam().levels.size(); ++i) {
            LevelCheck level;
            level.level = static_cast<int>(i);
            level.rows = GetParam().levels[i].first;
            level.columns = GetParam().levels[i].second;
            level.found = TileBitset(level.numTiles());
            // Left empty for the first fill, so that levels without this set are covered too.
            if (fill != Fill::kFoundOrMissing)
                level.notAccessible = TileBitset(level.numTiles());
            // First and last column, then first and last row, both ends included. A level of 16
            // columns and 8 rows is checked in columns 16 / 5 = 3 to 15 - 16 / 7 = 13 and rows 8 /
            // 3 = 2 to 7.
            if (fill == Fill::kPartlyChecked)
                level.checked = TileRange{level.columns / 5, level.columns - 1 - level.columns / 7, level.rows / 3,
                                          level.rows - 1};
            // Tiles outside the checked band are drawn as well, so both ways meet marks there and
            // have to agree on them. Draws 70 to 74 leave a tile missing in the first fill and not
            // accessible in the others; no tile is both found and not accessible.
            for (std::uint64_t index = 0; index < level.numTiles(); ++index) {
                const unsigned draw = random() % 100;
                if (draw < 70)
                    level.found.set(index);
                else if (draw < 75 && fill != Fill::kFoundOrMissing)
                    level.notAccessible.set(index);
            }
            dataset.levels.push_back(std::move(level));
        }
        return dataset;
    }

    GridRecords m_records;
    TestGridDataset m_grid;
};

TEST_P(SubdividedParentsTest, TakesTheWordWideWayWhereTheSubdivisionsAreWhole)
{
    const DatasetCheck dataset = checked(Fill::kFoundOrMissing);
    for (std::size_t i = 1; i < dataset.levels.size(); ++i) {
        const std::optional<SubdividedParents> subdivision =
            SubdividedParents::of(m_grid, dataset.levels[i - 1], dataset.levels[i]);
        // No subdivision is written as (0, 0), the table's mark for tile by tile.
        const std::pair<int, int> way = subdivision ? std::make_pair(subdivision->x(), subdivision->y())
                                                    : std::make_pair(0, 0);
        EXPECT_EQ(way, GetParam().expected[i - 1]) << "level " << i;
    }
}

TEST_P(SubdividedParentsTest, FindsTheHolesAndOrphansOfACallPerTile)
{
    for (const Fill fill : {Fill::kFoundOrMissing, Fill::kSomeNotAccessible, Fill::kPartlyChecked}) {
        // Two separate checks with the same contents, because each run writes its holes and
        // orphans into the check it is given.
        DatasetCheck wordWide = checked(fill);
        DatasetCheck tileByTile = checked(fill);
        PyramidAnalysis::run(m_grid, wordWide);
        PyramidAnalysis::runTileByTile(m_grid, tileByTile);
        // Without a hole or orphan in the reference, the comparison would pass with nothing
        // compared.
        ASSERT_GT(tileByTile.numHoles() + tileByTile.numOrphans(), 0u);
        for (std::size_t i = 0; i < wordWide.levels.size(); ++i) {
            const LevelCheck& a = wordWide.levels[i];
            const LevelCheck& b = tileByTile.levels[i];
            SCOPED_TRACE("fill " + std::to_string(static_cast<int>(fill)) + ", level " + std::to_string(i));
            EXPECT_EQ(a.holes.empty(), b.holes.empty());
            EXPECT_EQ(a.orphans.empty(), b.orphans.empty());
            EXPECT_EQ(a.numHoles(), b.numHoles());
            EXPECT_EQ(a.numOrphans(), b.numOrphans());
            // Equal counts could still hide marks on different tiles, so each tile is compared.
            // Counting the differences gives one failure per level instead of one per tile.
            std::size_t differences = 0;
            for (int row = 0; row < a.rows; ++row) {
                for (int column = 0; column < a.columns; ++column) {
                    if (a.isHole(column, row) != b.isHole(column, row) ||
                        a.isOrphan(column, row) != b.isOrphan(column, row))
                        ++differences;
                }
            }
            EXPECT_EQ(differences, 0u);
        }
    }
}

// The last two rows bound the word-wide way: 96 / 3 = 32 children across still take it, 66 / 2 =
// 33 do not. From {2, 96} to {3, 96} the rows do not divide, so that step is {0, 0} too.
const GridCase kGrids[] = {
    {"DoublingFromTwoByOne", {{1, 2}, {2, 4}, {4, 8}, {8, 16}, {16, 32}, {32, 64}}, {{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}}},
    // Rows of 37, 74 and 148 tiles start anywhere in a word.
    {"DoublingOddCounts", {{23, 37}, {46, 74}, {92, 148}}, {{2, 2}, {2, 2}}},
    {"ThreeByTwo", {{2, 3}, {4, 9}, {8, 27}, {16, 81}}, {{3, 2}, {3, 2}, {3, 2}}},
    {"RowsOnly", {{3, 70}, {6, 70}, {12, 70}}, {{1, 2}, {1, 2}}},
    {"ColumnsOnly", {{5, 9}, {5, 27}, {5, 135}}, {{3, 1}, {5, 1}}},
    {"FiveByThree", {{3, 7}, {9, 35}, {27, 175}}, {{5, 3}, {5, 3}}},
    {"ThirtyTwoAcross", {{1, 3}, {2, 96}, {3, 96}}, {{32, 2}, {0, 0}}},
    // Not a whole number of tiles per parent: each tile asks the grid.
    {"NotWhole", {{3, 5}, {5, 9}, {8, 14}, {16, 28}}, {{0, 0}, {0, 0}, {2, 2}}},
    {"OverThirtyTwoAcross", {{2, 2}, {2, 66}}, {{0, 0}}},
};

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores, without spaces.
INSTANTIATE_TEST_SUITE_P(Grids, SubdividedParentsTest, ::testing::ValuesIn(kGrids),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

}  // namespace
