// Tile geometry queries: forwarded to the grid record unchanged.
#include "gridrecords.h"
#include "krdbmdefs.h"
#include "lxGridDataset.h"
#include "testgriddataset.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Checks that a dataset answers tile geometry queries with the results of its grid record. A
// helper builds a grid of three levels, and another puts the same queries to dataset and record
// and compares return values and outputs. The tests run this comparison for two first levels and
// after a switch to another record. Others fix some answers as plain numbers and cover a dataset
// without a record. The last one overrides the first level in a derived class, to show which
// results follow the override and which stay with the record.
const int kLevels[] = {INT_MIN, -1, 0, 1, 2, 3, 4, 5, 6, INT_MAX};
// Chosen around the largest level, with 4 rows and 8 columns: 3 is its last row, 4 the first row
// past it, 7 its last column and -1 outside on either axis.
const int kIndices[] = {-1, 0, 1, 3, 4, 7};

// Rows and columns double from level to level. With a first level of 2 the entries a, b and c are
// levels 2, 3 and 4.
void fillRecords(GridRecords& records, int firstLevel)
{
    records.setFirstLevel(firstLevel);
    records.addLevel("a", 1, 2);
    records.addLevel("b", 2, 4);
    records.addLevel("c", 4, 8);
    records.setCoverage(10.0, 40.0, 8.0, -2.0);
}

// Every query of the dataset against the record's own answer.
void expectSameAnswers(const krDBMGridDataset& dataset, const lxGridDataset& record)
{
    EXPECT_EQ(record.getFirstLevel(), dataset.getFirstLevel());
    EXPECT_EQ(record.getLastLevel(), dataset.getLastLevel());
    EXPECT_EQ(record.getNumLevels(), dataset.getNumLevels());

    // Names ending in 1 hold the answers of the dataset, those ending in 2 the answers of the
    // record. Both start at -9, so if only one side writes an output, the comparison shows it.
    zuVec2<double> min1(-9, -9), max1(-9, -9), min2(-9, -9), max2(-9, -9);
    dataset.getGridExtents(&min1, &max1);
    record.getGridExtents(&min2, &max2);
    EXPECT_EQ(min2.x(), min1.x());
    EXPECT_EQ(max2.y(), max1.y());

    int rows1 = -9, columns1 = -9, rows2 = -9, columns2 = -9;
    dataset.getMaxDimensions(&rows1, &columns1);
    record.getMaxDimensions(&rows2, &columns2);
    EXPECT_EQ(rows2, rows1);
    EXPECT_EQ(columns2, columns1);

    // The existing levels are 0 to 2 or 2 to 4, depending on the first level, so each run also
    // asks for levels below and above the grid.
    for (int level : kLevels) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(record.levelExists(level), dataset.levelExists(level));

        int a1 = -9, b1 = -9, a2 = -9, b2 = -9;
        EXPECT_EQ(record.getLevelDimensions(level, &a2, &b2), dataset.getLevelDimensions(level, &a1, &b1));
        EXPECT_EQ(a2, a1);
        EXPECT_EQ(b2, b1);
        // Set back so that values left by the query before cannot hide an output that is no longer
        // written.
        a1 = b1 = a2 = b2 = -9;
        EXPECT_EQ(record.getLevelSubdivisions(level, &a2, &b2), dataset.getLevelSubdivisions(level, &a1, &b1));
        EXPECT_EQ(a2, a1);
        EXPECT_EQ(b2, b1);

        // The coverage starts at x = 10 and is 8 wide, so the points lie before, inside and past
        // it.
        for (double x : {9.0, 11.3, 18.5}) {
            a1 = b1 = a2 = b2 = -9;
            const zuVec2<double> point(x, 39.2);
            EXPECT_EQ(record.getClosestTile(level, point, &a2, &b2), dataset.getClosestTile(level, point, &a1, &b1));
            EXPECT_EQ(a2, a1);
            EXPECT_EQ(b2, b1);
        }

        for (int column : kIndices) {
            for (int row : kIndices) {
                SCOPED_TRACE("tile " + std::to_string(column) + ", " + std::to_string(row));
                EXPECT_EQ(record.cellExists(level, column, row), dataset.cellExists(level, column, row));
                zuVec2<double> lo1(-9, -9), hi1(-9, -9), lo2(-9, -9), hi2(-9, -9);
                EXPECT_EQ(record.getTileExtents(level, column, row, &lo2, &hi2),
                          dataset.getTileExtents(level, column, row, &lo1, &hi1));
                EXPECT_EQ(lo2.x(), lo1.x());
                EXPECT_EQ(lo2.y(), lo1.y());
                EXPECT_EQ(hi2.x(), hi1.x());
                EXPECT_EQ(hi2.y(), hi1.y());
                EXPECT_EQ(record.getTileCenter(level, column, row, &lo2), dataset.getTileCenter(level, column, row, &lo1));
                EXPECT_EQ(lo2.x(), lo1.x());
                EXPECT_EQ(lo2.y(), lo1.y());
                a1 = b1 = a2 = b2 = -9;
                EXPECT_EQ(record.getParentTile(level, column, row, &a2, &b2),
                          dataset.getParentTile(level, column, row, &a1, &b1));
                EXPECT_EQ(a2, a1);
                EXPECT_EQ(b2, b1);
            }
        }
    }
}

TEST(GridDatasetGeometry, QueriesForwardToTheRecord)
{
    for (int firstLevel : {0, 2}) {
        SCOPED_TRACE("first level " + std::to_string(firstLevel));
        GridRecords records;
        fillRecords(records, firstLevel);
        TestGridDataset dataset(records.grid());
        expectSameAnswers(dataset, *records.grid());  // preConfigure is not needed
    }
}

// Uses plain numbers, where the comparison helper would accept any answer the two sides share. The
// last level is 2 + 3 - 1 = 4, and level 3 is the second entry, with 2 rows and 4 columns.
TEST(GridDatasetGeometry, SomeAnswersOfTheRecordPassThrough)
{
    GridRecords records;
    fillRecords(records, 2);
    TestGridDataset dataset(records.grid());
    EXPECT_EQ(3, dataset.getNumLevels());
    EXPECT_EQ(4, dataset.getLastLevel());
    int rows = -9, columns = -9;
    EXPECT_EQ(1, dataset.getLevelDimensions(3, &rows, &columns));
    EXPECT_EQ(2, rows);
    EXPECT_EQ(4, columns);
    rows = columns = -9;
    EXPECT_EQ(KR_FAILURE, dataset.getLevelDimensions(5, &rows, &columns));
    EXPECT_EQ(-9, rows);  // untouched
    EXPECT_EQ(-9, columns);
    EXPECT_TRUE(dataset.cellExists(4, 7, 3));
    EXPECT_FALSE(dataset.cellExists(4, 8, 3));
}

TEST(GridDatasetGeometry, AnotherRecordAnswersAfterTheSwitch)
{
    GridRecords first;
    fillRecords(first, 0);
    GridRecords second;
    second.setFirstLevel(5);
    second.addLevel("only", 3, 3);
    TestGridDataset dataset(first.grid());
    // Asked before the switch, so a level count kept from the first record would show up in the
    // checks after it.
    EXPECT_EQ(3, dataset.getNumLevels());
    dataset.setLxGridDataset(second.grid());
    expectSameAnswers(dataset, *second.grid());
    EXPECT_EQ(1, dataset.getNumLevels());
    EXPECT_EQ(5, dataset.getFirstLevel());
}

// Without a record the last level is 0 + 0 - 1 = -1, so a loop from first to last level does not
// run. Failed queries leave their outputs alone, which the -9 values check at the end.
TEST(GridDatasetGeometry, WithoutRecordTheGridHasNoLevels)
{
    TestGridDataset dataset;
    EXPECT_EQ(0, dataset.getFirstLevel());
    EXPECT_EQ(-1, dataset.getLastLevel());
    EXPECT_EQ(0, dataset.getNumLevels());
    EXPECT_FALSE(dataset.levelExists(0));
    EXPECT_FALSE(dataset.cellExists(0, 0, 0));

    int a = -9, b = -9;
    zuVec2<double> lo(-9, -9), hi(-9, -9);
    EXPECT_EQ(KR_FAILURE, dataset.getTileExtents(0, 0, 0, &lo, &hi));
    EXPECT_EQ(KR_FAILURE, dataset.getTileCenter(0, 0, 0, &lo));
    EXPECT_EQ(KR_FAILURE, dataset.getLevelSubdivisions(0, &a, &b));
    EXPECT_EQ(KR_FAILURE, dataset.getLevelDimensions(0, &a, &b));
    EXPECT_EQ(KR_FAILURE, dataset.getParentTile(1, 0, 0, &a, &b));
    EXPECT_FALSE(dataset.getClosestTile(0, zuVec2<double>(0.5, 0.5), &a, &b));
    dataset.getGridExtents(&lo, &hi);
    dataset.getMaxDimensions(&a, &b);
    EXPECT_EQ(-9, a);
    EXPECT_EQ(-9, b);
    EXPECT_EQ(-9.0, lo.x());
    EXPECT_EQ(-9.0, hi.y());
}

// Moves the first level; the other queries stay with the record.
class ShiftedGridDataset : public TestGridDataset {
public:
    explicit ShiftedGridDataset(lxGridDataset* record) : TestGridDataset(record) {}
    int getFirstLevel() const override { return 10; }
};

TEST(GridDatasetGeometry, DerivedClassMovesTheFirstLevelForFileNames)
{
    GridRecords records;
    fillRecords(records, 0);
    records.setPattern("$(LEVELNAME)-$(LEVEL_R)");
    ShiftedGridDataset shifted(records.grid());
    // Calls through the base class reference show that the override is reached by virtual
    // dispatch.
    const krDBMGridDataset& base = shifted;
    EXPECT_EQ(10, base.getFirstLevel());
    EXPECT_EQ(3, base.getNumLevels());
    // Still the record's answer, 0 + 3 - 1, and not 12: the override does not change the last
    // level.
    EXPECT_EQ(2, base.getLastLevel());
    ASSERT_EQ(KR_SUCCESS, shifted.preConfigure());  // empty directory: returns early

    // Level 10 is entry 0; LEVEL_R counts back from 10 + 3 - 1.
    EXPECT_EQ("a-2", shifted.pathFor(10, 0, 0));
    // The name is entry 12 - 10 = 2, and LEVEL_R is 12 - 12 = 0.
    EXPECT_EQ("c-0", shifted.pathFor(12, 0, 0));
    // The dash is the literal one of the pattern, after an empty name, and 12 is LEVEL_R for level
    // 0; it is not a negative number.
    EXPECT_EQ("-12", shifted.pathFor(0, 0, 0));  // below the first level: no name
}

}  // namespace
