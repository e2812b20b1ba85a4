#include "check/CheckReport.h"
#include "check/PyramidAnalysis.h"
#include "gridrecords.h"
#include "testgriddataset.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using tiles::DatasetCheck;
using tiles::LevelCheck;
using tiles::PyramidAnalysis;
using tiles::TileBitset;
using tiles::TileRange;

using Tiles = std::vector<std::pair<int, int>>;  // (column, row)

// A pyramid of 2 by 1 tiles at level 0, doubling per level.
class PyramidAnalysisTest : public ::testing::Test {
protected:
    PyramidAnalysisTest() : m_grid(nullptr)
    {
        for (int level = 0; level < 4; ++level)
            m_records.addLevel(std::to_string(level).c_str(), 1 << level, 2 << level);
        m_records.setCoverage(-180.0, -90.0, 360.0, 180.0);
        m_grid.setLxGridDataset(m_records.grid());
    }

    // A checked level with every tile found but `absent`.
    static LevelCheck level(int number, const Tiles& absent)
    {
        LevelCheck check;
        check.level = number;
        check.columns = 2 << number;
        check.rows = 1 << number;
        check.found = TileBitset(check.numTiles());
        for (int row = 0; row < check.rows; ++row) {
            for (int column = 0; column < check.columns; ++column) {
                bool isAbsent = false;
                for (const auto& tile : absent)
                    isAbsent = isAbsent || (tile.first == column && tile.second == row);
                if (!isAbsent)
                    check.found.set(check.index(column, row));
            }
        }
        return check;
    }

    static Tiles marked(const LevelCheck& level, bool (LevelCheck::*test)(int, int) const)
    {
        Tiles tiles;
        for (int row = 0; row < level.rows; ++row) {
            for (int column = 0; column < level.columns; ++column) {
                if ((level.*test)(column, row))
                    tiles.push_back({column, row});
            }
        }
        return tiles;
    }

    GridRecords m_records;
    TestGridDataset m_grid;
};

TEST_F(PyramidAnalysisTest, HolesHaveAFoundParentAndOrphansAMissingOne)
{
    DatasetCheck dataset;
    dataset.levels.push_back(level(0, {}));
    dataset.levels.push_back(level(1, {{1, 0}}));
    // (2, 0) and (3, 1) lie in the missing (1, 0); (5, 2) and (0, 3) in found parents.
    dataset.levels.push_back(level(2, {{2, 0}, {3, 1}, {5, 2}, {0, 3}}));
    PyramidAnalysis::run(m_grid, dataset);

    EXPECT_EQ(marked(dataset.levels[0], &LevelCheck::isHole), Tiles());
    EXPECT_EQ(marked(dataset.levels[1], &LevelCheck::isHole), Tiles({{1, 0}}));
    EXPECT_EQ(marked(dataset.levels[1], &LevelCheck::isOrphan), Tiles());
    EXPECT_EQ(marked(dataset.levels[2], &LevelCheck::isHole), Tiles({{5, 2}, {0, 3}}));
    EXPECT_EQ(marked(dataset.levels[2], &LevelCheck::isOrphan), Tiles({{3, 0}, {2, 1}}));
    EXPECT_EQ(dataset.numHoles(), 3u);
    EXPECT_EQ(dataset.numOrphans(), 2u);
}

TEST_F(PyramidAnalysisTest, ALevelWhoseParentsWereNotCheckedHasNeither)
{
    DatasetCheck dataset;
    dataset.levels.push_back(level(1, {{1, 0}}));
    dataset.levels.push_back(level(3, {{4, 1}}));  // level 2 left out
    PyramidAnalysis::run(m_grid, dataset);
    EXPECT_EQ(dataset.numHoles(), 0u);
    EXPECT_EQ(dataset.numOrphans(), 0u);
    EXPECT_TRUE(dataset.levels[1].holes.empty());
}

TEST_F(PyramidAnalysisTest, OnlyTilesInsideTheDataCount)
{
    // The data covers level 0's (1, 0) and level 1's column 2; a check
    // finds nothing outside it, since it does not look there.
    DatasetCheck dataset;
    dataset.levels.push_back(level(0, {{0, 0}}));
    dataset.levels.push_back(level(1, {{0, 0}, {1, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 0}, {3, 1}}));
    dataset.levels[0].checked = TileRange{1, 1, 0, 0};
    dataset.levels[1].checked = TileRange{2, 2, 0, 1};
    // Level 1's (2, 0) is missing under a found parent: a hole. Its missing
    // tiles outside the data are none, and level 0's missing (0, 0) is
    // outside, so the found (2, 1) is no orphan.
    PyramidAnalysis::run(m_grid, dataset);
    EXPECT_EQ(marked(dataset.levels[1], &LevelCheck::isHole), Tiles({{2, 0}}));
    EXPECT_EQ(dataset.numOrphans(), 0u);
    EXPECT_EQ(dataset.levels[1].numOutside(), 6u);
    EXPECT_EQ(dataset.levels[1].numMissing(), 1u);
}

}  // namespace
