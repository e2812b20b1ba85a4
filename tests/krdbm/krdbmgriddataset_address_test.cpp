// The inverse of tile filename resolution: names read back into tile
// addresses, the names refused, and which patterns can be read back.
#include "addressroundtrip.h"
#include "gridrecords.h"
#include "krdbmdefs.h"
#include "testgriddataset.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

// Five levels "L0" to "L4" of 2^n by 2^n tiles; no directories, so a
// candidate path is the name itself.
class GridDatasetAddress : public ::testing::Test {
protected:
    // The dataset is tied to the grid while the records are still empty. This needs records to be
    // declared before dataset, since members are constructed in the order of their declaration.
    GridDatasetAddress() : dataset(records.grid())
    {
        records.setName("grid");
        records.addLevels(5);
        records.setDatasetName("elevation");
        records.setDatasetTitle("Elevation of the area");
        records.setFileFormat("dds");
    }

    // Can be called again and again on the same dataset: each call replaces the pattern and parses
    // it anew, so one test can run through many patterns.
    void configure(const std::string& pattern)
    {
        records.setPattern(pattern.c_str());
        ASSERT_EQ(KR_SUCCESS, dataset.preConfigure());
        dataset.ParseNameFormat();  // without a directory preConfigure parses nothing
    }

    GridRecords records;
    TestGridDataset dataset;
};

TEST_F(GridDatasetAddress, NamesOfEveryTileReadBack)
{
    // A format such as %02d applies to the token after it, and the operators split a number. With
    // COL/4 and COL%4, column 13 is written as 3 and 1 and read back as 3 * 4 + 1. Tokens ending
    // in _R count from the other end: in a level of 4 rows, row 3 has ROW_R 0.
    const char* const patterns[] = {
        "L%02d$(LEVEL)/R$(ROW)_C$(COL).$(FILEFORMAT)",
        "$(LEVEL)/$(COL)/$(ROW_R).png",
        "L%02d$(LEVEL)/R%08x$(ROW_R)/C%08x$(COL).png",
        "$(LEVELNAME)/%03d$(ROW)%03d$(COL).dds",
        "%d$(LEVEL_R)/%X$(COL)_%#o$(ROW)_%#x$(COL)",
        "$(NUMTEXELSX)/$(COL)$(ROW)",  // runs together: some names are shared
        "$(DSNAME)/$(DSTITLE)/%-4d$(COL)|%+d$(ROW)|% d$(LEVEL)|%.0d$(COL)",
        "a\\b/$(LEVEL)\\$(COL)_$(ROW)",
        "%5d$(LEVEL)%.3d$(COL)%-6d$(ROW)x%%$(ROW_R)",
        "$(LEVEL)/$(ROW)-$(ROW_R)/$(COL)",
        "%02d$(LEVEL)/%03d$(COL/1000000)/%03d$(COL/1000%1000)/%03d$(COL%1000)/%03d$(ROW/1000)/%03d$(ROW%1000)",
        "$(LEVEL)/%02d$(COL/4)/%d$(COL%4)_$(ROW/2)_$(ROW%2)",
        "%d$(LEVEL_R+1)/%d$(COL+1)_%d$(ROW_R-1)",
        "$(QUADKEY).$(FILEFORMAT)",
        "$(LEVEL)/$(QUADKEY_R)",
        "$(QUADKEY)$(COL%2)",
    };
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        configure(pattern);
        EXPECT_TRUE(dataset.isFilenamePatternInvertible());
        expectNamesReadBack(dataset);
    }
}

TEST_F(GridDatasetAddress, PatternsThatCannotBeReadBack)
{
    struct Case {
        const char* pattern;
        bool invertible;
    };
    // A pattern can be read back if level, column and row are each fixed by its tokens. Groups of
    // digits must join without gap or overlap. COL/1000 and COL%1000 fit together, but COL/100 and
    // COL%1000 share a digit: column 4321 gives 43 and 321. The row with COL/8, COL/4%2, COL/2%2
    // and COL/1%2 writes column 13 as 1, 1, 0, 1, which adds up to 8 + 4 + 1.
    const Case cases[] = {
        {"$(LEVEL)/$(COL)_$(ROW)", true},
        {"$(LEVEL)/$(COL).dds", false},  // nothing fixes the row
        {"$(COL)_$(ROW).dds", false},    // nor the level
        {"abc", false},
        {"$(LEVEL)/$(COL)_$(ROW)_$(LATDEG)", false},  // coordinate tokens are not read back
        {"$(SWLONDEG)$(LEVEL)/$(COL)_$(ROW)", false},
        {"$(LEVEL)/$(COL)_$(ROW)$(COLUMN)", true},  // text, not a token
        {"$(QUADKEY)", true},
        {"$(LEVEL)/$(COL/1000)/$(COL%1000)_$(ROW)", true},
        {"$(LEVEL)/$(COL/1000)_$(ROW)", false},          // the last digits are missing
        {"$(LEVEL)/$(COL%1000)_$(ROW)", false},          // the first digits are missing
        {"$(LEVEL)/$(COL/100)/$(COL%1000)_$(ROW)", false},  // they overlap
        {"$(LEVEL/2)/$(COL)_$(ROW)", false},
        {"$(LEVEL/2)$(LEVEL%2)/$(COL)_$(ROW)", true},
        {"$(LEVEL)/$(COL/1)$(COL%1)_$(ROW)", true},  // COL/1 is the whole column
        {"$(LEVEL)/$(COL/8)/$(COL/4%2)/$(COL/2%2)/$(COL/1%2)_$(ROW)", true},
        {"$(LEVEL)/$(COL/8)/$(COL/4%2)/$(COL/2%2)/$(COL/1%2)/$(COL/1%3)_$(ROW)", false},  // five groups
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        configure(c.pattern);
        EXPECT_EQ(c.invertible, dataset.isFilenamePatternInvertible());
        expectNamesReadBack(dataset);
    }
}

TEST_F(GridDatasetAddress, NamesReadOrRefused)
{
    struct Case {
        const char* pattern;
        const char* name;
        // The expected reason. The three numbers after it matter for names that are found or lie
        // outside the grid, and stay 0 for names that do not match.
        int result;
        int level;
        int col;
        int row;
    };
    const int found = krDBMGridDataset::kAddressFound;
    const int noMatch = krDBMGridDataset::kAddressNoMatch;
    const int outside = krDBMGridDataset::kAddressOutsideGrid;
    // Level 3, row 2 and column 7 give "L03/R2_C7.dds". Note that the row comes before the column
    // in the name but after it in the results.
    const char* const example = "L%02d$(LEVEL)/R$(ROW)_C$(COL).$(FILEFORMAT)";
    // A name must be exactly what the pattern would write, so missing or extra zeros, a plus sign,
    // a space or the wrong case are refused. A well-formed name of a tile that does not exist is
    // outside instead: 4 as ROW_R in a level of 4 rows means row -1. The value 2147483648 does not
    // fit an int and is no match, while -2147483648 fits and is outside. "123" is column 12, row
    // 3, as 1 and 23 would leave the 16 rows of level 4.
    const Case cases[] = {
        {example, "L03/R2_C7.dds", found, 3, 7, 2},
        {example, "L03\\R2_C7.dds", found, 3, 7, 2},  // read as its path
        {example, "L3/R2_C7.dds", noMatch, 0, 0, 0},   // %02d writes "03"
        {example, "L03/R02_C7.dds", noMatch, 0, 0, 0}, // %d writes "2"
        {example, "L03/R2_C7.DDS", noMatch, 0, 0, 0},
        {example, "L03/R2_C7.dds.bak", noMatch, 0, 0, 0},
        {example, "L03/R2_C.dds", noMatch, 0, 0, 0},
        {example, "L03/R+2_C7.dds", noMatch, 0, 0, 0},
        {example, "L03/R 2_C7.dds", noMatch, 0, 0, 0},
        {example, "", noMatch, 0, 0, 0},
        {example, "L03/R2_C8.dds", outside, 3, 8, 2},  // level 3 has 8 columns
        {example, "L03/R-1_C7.dds", outside, 3, 7, -1},
        {example, "L05/R0_C0.dds", outside, 5, 0, 0},  // no level 5
        {example, "L-1/R0_C0.dds", outside, -1, 0, 0},
        {example, "L03/R2_C2147483648.dds", noMatch, 0, 0, 0},  // not an int
        {example, "L03/R2_C-2147483648.dds", outside, 3, INT_MIN, 2},
        {"$(LEVEL)/$(COL)/$(ROW_R).png", "2/1/0.png", found, 2, 1, 3},
        {"$(LEVEL)/$(COL)/$(ROW_R).png", "2/1/4.png", outside, 2, 1, -1},
        {"%x$(LEVEL)/%x$(COL)_%X$(ROW)", "4/f_A", found, 4, 15, 10},
        {"%x$(LEVEL)/%x$(COL)_%X$(ROW)", "4/F_A", noMatch, 0, 0, 0},
        {"%x$(LEVEL)/%x$(COL)_%X$(ROW)", "4/f_a", noMatch, 0, 0, 0},
        {"$(LEVELNAME)/$(COL)_$(ROW)", "L4/3_5", found, 4, 3, 5},
        {"$(LEVELNAME)/$(COL)_$(ROW)", "L5/3_5", noMatch, 0, 0, 0},  // no such name
        {"$(LEVEL)/$(LEVELNAME)/$(COL)_$(ROW)", "3/L2/1_1", noMatch, 0, 0, 0},
        {"$(LEVEL_R)/$(COL)_$(ROW)", "0/15_15", found, 4, 15, 15},
        {"$(NUMTEXELSX)/$(COL)_$(ROW)", "8/7_7", found, 3, 7, 7},
        {"$(NUMTEXELSX)/$(COL)_$(ROW)", "6/0_0", noMatch, 0, 0, 0},
        {"$(DSNAME)/$(LEVEL)/$(COL)_$(ROW)", "elevation/1/1_0", found, 1, 1, 0},
        {"$(DSNAME)/$(LEVEL)/$(COL)_$(ROW)", "Elevation/1/1_0", noMatch, 0, 0, 0},
        // Tokens that run together: the first address found whose name it is.
        {"$(LEVEL)/$(COL)$(ROW)", "4/123", found, 4, 12, 3},
        // 151/6, 15/16 and 1/516 are all outside level 4: the first is given.
        {"$(LEVEL)/$(COL)$(ROW)", "4/1516", outside, 4, 151, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " <- " + c.name);
        configure(c.pattern);
        // A value that no row expects, so an output that was not written can be told from one that
        // was.
        int level = -7;
        int col = -7;
        int row = -7;
        int why = -1;
        const int result = dataset.getTileAddress(c.name, &level, &col, &row, &why);
        EXPECT_EQ(c.result, why);
        // An address outside the grid counts as a failure even though the outputs are filled in.
        // Callers that want to use it have to look at the reason.
        EXPECT_EQ(c.result == found ? KR_SUCCESS : KR_FAILURE, result);
        // Without a match the outputs must keep what the caller had in them.
        if (c.result == noMatch)
            EXPECT_EQ(std::make_tuple(-7, -7, -7), std::make_tuple(level, col, row));
        else
            EXPECT_EQ(std::make_tuple(c.level, c.col, c.row), std::make_tuple(level, col, row));
    }
}

// The layouts of tile caches on one wide level: groups of digits read back
// together, quadkeys decoded.
TEST_F(GridDatasetAddress, CacheLayoutsReadBackOnWideLevels)
{
    GridRecords wide;
    // The row count comes before the column count: this level has one row and two columns.
    wide.addLevel("L0", 1, 2);
    // Large enough for numbers of seven digits, so that all three groups of a split number are put
    // to use.
    wide.addLevel("L1", 3000000, 5000000);
    // Quadkeys need levels of 2^n by 2^n tiles. With these the grid has levels 0 to 22.
    for (int level = 2; level <= 22; ++level)
        wide.addLevel(nullptr, 1 << level, 1 << level);
    struct Case {
        const char* pattern;
        const char* name;
        int result;
        int level;
        int col;
        int row;
    };
    const int found = krDBMGridDataset::kAddressFound;
    const int noMatch = krDBMGridDataset::kAddressNoMatch;
    const int outside = krDBMGridDataset::kAddressOutsideGrid;
    const int notInvertible = krDBMGridDataset::kAddressNotInvertible;
    // Splits a number into groups of three digits: column 4321098 is written as 004/321/098 and
    // read back as 4 * 1000000 + 321 * 1000 + 98.
    const char* const tc = "%02d$(LEVEL)/%03d$(COL/1000000)/%03d$(COL/1000%1000)/%03d$(COL%1000)/"
                           "%03d$(ROW/1000000)/%03d$(ROW/1000%1000)/%03d$(ROW%1000).png";
    // The same with groups of four digits: 0432/1098 is 432 * 10000 + 1098, again column 4321098.
    const char* const mp = "%02d$(LEVEL)/%04d$(COL/10000)/%04d$(COL%10000)/%04d$(ROW/10000)/%04d$(ROW%10000).png";
    // A group must have its padding and stay below its modulus, so 98 for 098 and 1321 in a group
    // of three digits are refused. In a quadkey the number of digits is the level, and each digit
    // is the column bit plus twice the row bit. "0213" has column bits 0011 and row bits 0101:
    // level 4, column 3, row 5. An empty quadkey is the single tile of level 0.
    const Case cases[] = {
        {tc, "01/004/321/098/002/999/999.png", found, 1, 4321098, 2999999},
        {tc, "01/004/321/098/003/000/000.png", outside, 1, 4321098, 3000000},
        {tc, "01/004/321/98/002/999/999.png", noMatch, 0, 0, 0},
        {tc, "01/004/1321/098/002/999/999.png", noMatch, 0, 0, 0},
        {tc, "00/000/000/001/000/000/000.png", found, 0, 1, 0},
        {mp, "01/0432/1098/0299/9999.png", found, 1, 4321098, 2999999},
        {mp, "01/0432/10980/0299/9999.png", noMatch, 0, 0, 0},
        {"$(LEVEL)/%d$(COL/1000)/%03d$(COL%1000)_$(ROW)", "1/4321/098_5", found, 1, 4321098, 5},
        {"$(LEVEL)/$(COL/1000)_$(ROW)", "1/4321_5", notInvertible, 0, 0, 0},  // no last digits
        {"$(LEVEL)/tile_$(ROW_R+1)_$(COL+1).tif", "1/tile_1_1.tif", found, 1, 0, 2999999},
        {"$(LEVEL)/tile_$(ROW_R+1)_$(COL+1).tif", "1/tile_0_1.tif", outside, 1, 0, 3000000},
        // Column bits 0011, row bits 0101.
        {"$(QUADKEY_R).jpeg", "0213.jpeg", found, 4, 3, 15 - 5},
        {"$(QUADKEY).jpeg", "0213.jpeg", found, 4, 3, 5},
        {"$(QUADKEY).jpeg", "0.jpeg", found, 1, 0, 0},
        {"$(QUADKEY).jpeg", "1.jpeg", found, 1, 1, 0},
        {"$(QUADKEY).jpeg", "4.jpeg", noMatch, 0, 0, 0},
        {"$(QUADKEY).jpeg", ".jpeg", found, 0, 0, 0},
        // Column bits 0101..., row bits 0011...; there is no level 25.
        {"$(QUADKEY).jpeg", "0123012301230123012301230.jpeg", outside, 25, 11184810, 6710886},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " <- " + c.name);
        wide.setPattern(c.pattern);
        // A new dataset for each row on the same records. The queries below must work after
        // preConfigure alone, without a call to ParseNameFormat.
        TestGridDataset grid(wide.grid());
        ASSERT_EQ(KR_SUCCESS, grid.preConfigure());
        EXPECT_EQ(c.result != notInvertible, grid.isFilenamePatternInvertible());
        int level = -7;
        int col = -7;
        int row = -7;
        int why = -1;
        // The result is not looked at here, since the reason says more: it tells a pattern that
        // cannot be read back from a name that does not fit.
        grid.getTileAddress(c.name, &level, &col, &row, &why);
        EXPECT_EQ(c.result, why);
        if (c.result == found || c.result == outside) {
            EXPECT_EQ(std::make_tuple(c.level, c.col, c.row), std::make_tuple(level, col, row));
        }
    }
}

TEST_F(GridDatasetAddress, GridOfOneLevelOneColumnNeedsNoToken)
{
    GridRecords single;
    // One level with four rows and one column. The level and the column can have no value but 0,
    // so the row is all that the name has to tell.
    single.addLevel("only", 4, 1);
    single.setPattern("row-$(ROW).dds");
    TestGridDataset grid(single.grid());
    ASSERT_EQ(KR_SUCCESS, grid.preConfigure());
    EXPECT_TRUE(grid.isFilenamePatternInvertible());
    int level = -1;
    int col = -1;
    int row = -1;
    // The last argument, the reason, may be left out.
    EXPECT_EQ(KR_SUCCESS, grid.getTileAddress("row-3.dds", &level, &col, &row));
    EXPECT_EQ(std::make_tuple(0, 0, 3), std::make_tuple(level, col, row));
    expectNamesReadBack(grid);
}

TEST_F(GridDatasetAddress, ArgumentsAndConfiguration)
{
    records.setPattern("$(LEVEL)/$(COL)_$(ROW)");
    int level = 0;
    int col = 0;
    int row = 0;
    int why = -1;
    // Nothing has been configured yet. The pattern itself is readable, so this answer and the
    // reason below come from the missing preConfigure.
    EXPECT_FALSE(dataset.isFilenamePatternInvertible());
    EXPECT_EQ(KR_FAILURE, dataset.getTileAddress("1/0_0", &level, &col, &row, &why));
    EXPECT_EQ(krDBMGridDataset::kAddressNotConfigured, why);

    ASSERT_EQ(KR_SUCCESS, dataset.preConfigure());
    EXPECT_EQ(KR_SUCCESS, dataset.getTileAddress("1/0_0", &level, &col, &row));
    // A null name is refused as a name that does not match, not treated as a missing
    // configuration.
    EXPECT_EQ(KR_FAILURE, dataset.getTileAddress(nullptr, &level, &col, &row, &why));
    EXPECT_EQ(krDBMGridDataset::kAddressNoMatch, why);
    // Each of the three outputs is required. The name is the one that was just read successfully,
    // so the null pointer is the sole cause of failure.
    EXPECT_EQ(KR_FAILURE, dataset.getTileAddress("1/0_0", nullptr, &col, &row, &why));
    EXPECT_EQ(KR_FAILURE, dataset.getTileAddress("1/0_0", &level, nullptr, &row));
    EXPECT_EQ(KR_FAILURE, dataset.getTileAddress("1/0_0", &level, &col, nullptr));
    // A name as long as the name buffer is no name the module builds.
    const std::string longName(1024, '1');
    EXPECT_EQ(KR_FAILURE, dataset.getTileAddress(longName.c_str(), &level, &col, &row, &why));
    EXPECT_EQ(krDBMGridDataset::kAddressNoMatch, why);
}

TEST_F(GridDatasetAddress, ReadingAllocatesNothingAfterTheFirstParse)
{
    // Parses the pattern before the counters are reset, so that its allocations are not counted.
    configure("L%02d$(LEVEL)/%x$(COL)_%05d$(ROW)-$(LEVELNAME).$(FILEFORMAT)");
    int level = 0;
    int col = 0;
    int row = 0;
    zuTesting::resetCallCounters();
    EXPECT_EQ(KR_SUCCESS, dataset.getTileAddress("L02/3_00001-L2.dds", &level, &col, &row));
    // Level 2 is read first and the name "L3" then contradicts it. The path that fails must not
    // allocate either.
    EXPECT_EQ(KR_FAILURE, dataset.getTileAddress("L02/3_00001-L3.dds", &level, &col, &row));
    EXPECT_EQ(0ul, zuTesting::getTrackedMallocCalls());
    EXPECT_EQ(0ul, zuTesting::getRawBlockCalls());
}

// Many ways to split a long run of digits: the tries stop at their bound.
TEST_F(GridDatasetAddress, AmbiguousNamesAreBounded)
{
    std::string pattern = "$(LEVEL)/";
    std::string name = "4/";
    // Builds thirty column tokens in a row and thirty digits for them to share, with nothing
    // between them to mark where one ends.
    for (int i = 0; i < 30; ++i) {
        pattern += "$(COL)";
        name += "1";
    }
    configure(pattern + "$(ROW)");
    int level = 0;
    int col = 0;
    int row = 0;
    int why = -1;
    // The row token ends the pattern, so the final x can never be matched and every split fails.
    // Without a bound the search would go through all the ways to share out the digits.
    EXPECT_EQ(KR_FAILURE, dataset.getTileAddress((name + "2x").c_str(), &level, &col, &row, &why));
    EXPECT_EQ(krDBMGridDataset::kAddressNoMatch, why);
}

}  // namespace

// A texel count is 0 for a level outside 0 to 30: it tells no such level,
// so it fixes the level only where every level lies within that range, and
// its 0 is read where the level is fixed otherwise (found by fuzzing).
TEST(GridDatasetAddressTexels, LevelsOutsideZeroToThirty)
{
    struct Case {
        int firstLevel;
        int numLevels;
        // The texel count of a level n within 0 to 30 is 2^n, so 8 stands for level 3.
        const char* pattern;
        bool invertible;
        const char* name;
        int level;
    };
    // Levels -1 and 0 give the counts 0 and 1, levels 30 and 31 give 2^30 and 0. Both ranges
    // contain a level whose 0 tells nothing, so the pattern is not invertible. Levels 29 and 30
    // have counts of their own, and 1073741824 is level 30. In the last two rows the level is
    // known from the grid's single level or from the LEVEL token, and the 0 merely has to agree.
    const Case cases[] = {
        {-1, 2, "$(NUMTEXELSX)/$(COL)_$(ROW)", false, nullptr, 0},
        {30, 2, "$(NUMTEXELSX)/$(COL)_$(ROW)", false, nullptr, 0},
        {29, 2, "$(NUMTEXELSX)/$(COL)_$(ROW)", true, "1073741824/0_0", 30},
        {-1, 1, "$(COL)$(ROW)$(NUMTEXELSX)", true, "000", -1},
        {-1, 2, "$(LEVEL)/$(NUMTEXELSX)/$(COL)_$(ROW)", true, "-1/0/0_0", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " from level " + std::to_string(c.firstLevel));
        GridRecords records;
        records.setName("grid");
        records.setFirstLevel(c.firstLevel);
        for (int i = 0; i < c.numLevels; ++i)
            records.addLevel(nullptr, 1, 1);
        records.setPattern(c.pattern);
        TestGridDataset dataset(records.grid());
        ASSERT_EQ(KR_SUCCESS, dataset.preConfigure());
        dataset.ParseNameFormat();
        EXPECT_EQ(c.invertible, dataset.isFilenamePatternInvertible());
        // Rows without a name have patterns that cannot be read back, so the flag is all there is
        // to check.
        if (!c.name)
            continue;
        int level = 0;
        // Column and row start at -1 because the expected value is 0, which must have been written
        // by the call.
        int col = -1;
        int row = -1;
        int why = -1;
        EXPECT_EQ(KR_SUCCESS, dataset.getTileAddress(c.name, &level, &col, &row, &why));
        EXPECT_EQ(std::make_tuple(c.level, 0, 0), std::make_tuple(level, col, row));
    }
}
