// Tile filename resolution: token values, the search order, separators,
// notices, the caller's buffer and the bounds of every write.
#include "addressroundtrip.h"
#include "gridrecords.h"
#include "krdbmdefs.h"
#include "lxCoverage.h"
#include "lxLevel.h"
#include "tempdir.h"
#include "testgriddataset.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Notices = std::vector<std::pair<int, std::string>>;

// Copies each notice into a plain pair, so a test can compare a whole sequence with one EXPECT_EQ
// that checks level, text, order and count together.
Notices capturedNotices(const zuTesting::NoticeCapture& capture)
{
    Notices result;
    for (const auto& notice : capture.notices())
        result.emplace_back(notice.level, notice.text);
    return result;
}

// With neither volume nor root path the path tried is the file name itself,
// so a test reads the expanded name straight from the buffer.
class GridDatasetFilename : public ::testing::Test {
protected:
    // The dataset takes the grid before the setters below run, so the name, title and pattern
    // reach it only through the shared record.
    GridDatasetFilename() : dataset(records.grid())
    {
        records.setName("grid");
        records.addLevels(5);
        records.setDatasetName("elevation");
        records.setDatasetTitle("Elevation of the area");
        records.setFileFormat("dds");
    }

    // ASSERT_EQ leaves only this helper when it fails: the failure is recorded, but the calling
    // test goes on.
    void configure() { ASSERT_EQ(KR_SUCCESS, dataset.preConfigure()); }

    // The explicit ParseNameFormat call is needed because parsed lists are kept once filled.
    // Without it a second pattern in the same test would still give names of the first. A result
    // of "<unchanged>" means getFilename wrote nothing to the buffer.
    std::string expand(const char* pattern, int level, int col, int row)
    {
        records.setPattern(pattern);
        dataset.ParseNameFormat();
        return dataset.pathFor(level, col, row);
    }

    // Must stay declared before dataset: members are initialised in declaration order, and dataset
    // is built from records.grid().
    GridRecords records;
    TestGridDataset dataset;
};

// One pattern, one tile and the complete name expected. The tile numbers may be any int, since
// names are also built for tiles outside the grid.
struct TokenCase {
    const char* pattern;
    int level;
    int col;
    int row;
    const char* expected;
};

TEST_F(GridDatasetFilename, TokenValuesWithoutCoverage)
{
    configure();
    // With five levels from 0, LEVEL_R is 4 - level, so INT_MAX gives -2147483643, while INT_MIN
    // gives a value over INT_MAX and so "**". ROW_R is 2^level - 1 - row: level 4, row 5 gives 16
    // - 1 - 5 = 10. A quadkey digit is the column bit plus twice the row bit, from the highest bit
    // down: columns 1,0,1 with rows 0,1,0 give 1, 2, 1.
    const TokenCase cases[] = {
        {"$(LEVEL)", 3, 0, 0, "3"},
        {"$(LEVEL)", -7, 0, 0, "-7"},
        {"$(NUMTEXELSX)", 4, 0, 0, "16"},
        {"$(NUMTEXELSY)", 4, 0, 0, "16"},
        {"$(NUMTEXELSX)", 0, 0, 0, "1"},
        {"$(NUMTEXELSX)", 30, 0, 0, "1073741824"},
        {"$(NUMTEXELSX)", 31, 0, 0, "0"},
        {"$(NUMTEXELSY)", -1, 0, 0, "0"},
        {"$(NUMTEXELSY)", INT_MIN, 0, 0, "0"},
        {"$(COL)_$(ROW)", 0, 7, 2, "7_2"},
        {"$(COL)_$(ROW)", 0, INT_MIN, INT_MAX, "-2147483648_2147483647"},
        {"$(LEVEL_R)", 0, 0, 0, "4"},
        {"$(LEVEL_R)", 4, 0, 0, "0"},
        {"$(LEVEL_R)", 9, 0, 0, "-5"},
        {"$(LEVEL_R)", INT_MIN, 0, 0, "**"},  // 2^31 + 4
        {"$(LEVEL_R)", INT_MAX, 0, 0, "-2147483643"},
        // Level n has 2^n rows: the row counted from the north edge.
        {"$(ROW_R)", 2, 0, 0, "3"},
        {"$(ROW_R)", 2, 5, 3, "0"},
        {"$(ROW_R)", 4, 0, 5, "10"},
        {"$(ROW_R)", 0, 0, 0, "0"},
        {"$(ROW_R)", 2, 0, 6, "-3"},  // not validated against the grid
        {"%03d$(ROW_R)_$(ROW)", 3, 0, 1, "006_1"},
        {"$(ROW_R)", 5, 0, 0, "**"},  // no entry for level 5
        {"%03d$(ROW_R)", -1, 0, 0, "**"},
        {"$(ROW_R)", 4, 0, INT_MIN, "**"},  // 15 + 2^31
        {"$(ROW_R)", 4, 0, INT_MAX, "-2147483632"},
        {"[$(LEVELNAME)]", 0, 0, 0, "[L0]"},
        {"[$(LEVELNAME)]", 4, 0, 0, "[L4]"},
        {"[$(LEVELNAME)]", 5, 0, 0, "[]"},
        {"[$(LEVELNAME)]", -1, 0, 0, "[]"},
        {"[$(LEVELNAME)]", INT_MIN, 0, 0, "[]"},
        {"$(DSNAME)", 0, 0, 0, "elevation"},
        {"$(DSTITLE)", 0, 0, 0, "Elevation of the area"},
        {"$(FILEFORMAT)", 0, 0, 0, "dds"},
        // No coverage: every coordinate token is "**", whatever its format.
        {"%03d$(LATDEG)", 0, 0, 0, "**"},
        {"$(LONDEG)$(LONMIN)$(LONSEC)$(LONSEC10)$(LATDEG)$(LATMIN)$(LATSEC)$(LATSEC10)$(SWLATDEG)$(SWLONDEG)",
         1, 1, 1, "********************"},
        {"abc", 3, 1, 2, "abc"},
        // Arithmetic: division truncates, then the remainder, then the offset.
        {"%03d$(COL/1000000)/%03d$(COL/1000%1000)/%03d$(COL%1000)", 0, 12345678, 0, "012/345/678"},
        {"$(COL+1)_$(ROW_R+1)_$(ROW-1)_$(LEVEL/2)_$(LEVEL_R%3)", 3, 0, 7, "1_1_6_1_1"},
        {"%04d$(ROW/10000)/%04d$(ROW%10000)", 0, 0, 123456789, "12345/6789"},
        {"$(COL/3)", 0, -7, 0, "-2"},
        {"$(COL%3)", 0, -7, 0, "-1"},
        {"$(COL+999999999)", 0, INT_MAX, 0, "**"},  // not an int
        {"%x$(COL/16)", 0, 4096, 0, "100"},
        {"$(ROW_R+1)", 5, 0, 0, "**"},  // no entry for level 5
        // Quadkeys: level 3, column 5 (101) and row 2 (010), north row 5 (101).
        {"$(QUADKEY)|$(QUADKEY_R)", 3, 5, 2, "121|303"},
        {"[$(QUADKEY)]", 0, 0, 0, "[]"},
        {"%5s$(QUADKEY_R)", 2, 1, 0, "   23"},  // column 01, north row 11
        {"$(QUADKEY)", 2, 4, 0, "**"},  // no column 4 at level 2
        {"$(QUADKEY)", 2, 0, -1, "**"},
        {"$(QUADKEY)", -1, 0, 0, "**"},
        {"$(QUADKEY_R)", 5, 0, 0, "**"},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " at level " + std::to_string(c.level));
        EXPECT_EQ(c.expected, expand(c.pattern, c.level, c.col, c.row));
    }
    // The names of each pattern read back to their tiles (or are refused
    // as those of a pattern that cannot be read back).
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Called only to make this pattern the parsed one; the name it returns is not used.
        expand(c.pattern, 0, 0, 0);
        expectNamesReadBack(dataset);
    }
}

// Names are built from prepared steps when the longest name a pattern can
// give fits the buffer, and from the parsed lists otherwise; literal pieces
// are copied whole or, when short, in one fixed-size copy. Every shape gives
// the same text.
TEST_F(GridDatasetFilename, PatternShapesExpandAlike)
{
    configure();
    const std::string longPiece = "a-literal-piece-of-more-than-sixteen-characters/";
    std::string elevenTokens;
    std::string elevenNames;
    // Eleven texts of at most 99 characters could reach 1089, over the 1023 a name may have,
    // although the real text is only 11 * 9 = 99 characters. That gap forces the slower path while
    // the result still fits.
    for (int i = 0; i < 11; ++i) {
        elevenTokens += "$(DSNAME)";
        elevenNames += "elevation";
    }
    struct Case {
        std::string pattern;
        std::string expected;
    };
    const Case cases[] = {
        {longPiece + "L$(LEVEL)", longPiece + "L3"},
        {"$(LEVEL)" + longPiece, "3" + longPiece},
        {"$(LEVEL)$(COL)$(ROW).$(FILEFORMAT)", "312.dds"},
        {"sixteen-chars-ab$(LEVEL)seventeen-chars-ab", "sixteen-chars-ab3seventeen-chars-ab"},
        {elevenTokens, elevenNames},  // 11 texts of up to 99 characters: from the lists
        {elevenTokens + "$(LEVEL)", elevenNames + "3"},
        // "ROW_R" (8 rows at level 3): read once per name from the steps.
        {"$(ROW_R)$(ROW_R)/%02d$(ROW)", "55/02"},
        {elevenTokens + "$(ROW_R)", elevenNames + "5"},
    };
    // The tile is fixed at level 3, column 1, row 2, so level, column and row together read "312"
    // and the row from the north is 8 - 1 - 2 = 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(c.expected, expand(c.pattern.c_str(), 3, 1, 2));
    }
}

// LEVEL_R counts back from the last level, 3 + 5 - 1 = 7, so level 3 gives 4 and level 7 gives 0.
// The name is looked up at level minus first level: level 5 is entry 2, and level 2 would be entry
// -1, which gives empty text.
TEST_F(GridDatasetFilename, LevelReverseAndNameFollowTheFirstLevel)
{
    records.setFirstLevel(3);
    configure();
    EXPECT_EQ("4", expand("$(LEVEL_R)", 3, 0, 0));
    EXPECT_EQ("0", expand("$(LEVEL_R)", 7, 0, 0));
    EXPECT_EQ("L0", expand("$(LEVELNAME)", 3, 0, 0));
    EXPECT_EQ("L2", expand("$(LEVELNAME)", 5, 0, 0));
    EXPECT_EQ("x", expand("$(LEVELNAME)x", 2, 0, 0));

    // INT_MAX minus INT_MIN does not fit an int, so the lookup must not depend on that difference
    // in int arithmetic. The level is far past the five entries and has no name, while INT_MIN + 1
    // is simply entry 1.
    records.setFirstLevel(INT_MIN);
    EXPECT_EQ("x", expand("$(LEVELNAME)x", INT_MAX, 0, 0));
    EXPECT_EQ("L1", expand("$(LEVELNAME)", INT_MIN + 1, 0, 0));
}

TEST_F(GridDatasetFilename, LevelWithoutNameGivesEmptyText)
{
    // Becomes entry 5, after the five levels of the fixture. An entry that exists but has a null
    // name must expand like a level with no entry.
    records.addLevel(nullptr, 1, 1);
    configure();
    EXPECT_EQ("<>", expand("<$(LEVELNAME)>", 5, 0, 0));
}

// The origin goes to setCoverage, and the pattern is then expanded for tile 0, 0 of level 0, so
// the tokens show the origin itself.
struct CoordinateCase {
    double originX;
    double originY;
    const char* pattern;
    const char* expected;
};

TEST_F(GridDatasetFilename, CoordinateTokens)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The SW tokens take the floor before dropping the sign, the others drop the sign and cut off
    // the fraction: -122.5 gives 123 for SWLONDEG but 122 degrees 30 minutes for LONDEG. Tenths
    // are cut as well, so 12.96 seconds is 12 and 9. For -2147483647.5 the floor is -2147483648,
    // whose magnitude is no int, while LATDEG still gives 2147483647.
    const CoordinateCase cases[] = {
        {-122.5, -33.5, "$(SWLATDEG) $(SWLONDEG)", "34 123"},
        {122.5, 33.5, "$(SWLATDEG) $(SWLONDEG)", "33 122"},
        {-122.5, -33.5, "$(LONDEG) $(LONMIN) $(LONSEC) $(LONSEC10)", "122 30 0 0"},
        {-122.5, -33.5, "$(LATDEG) $(LATMIN) $(LATSEC) $(LATSEC10)", "33 30 0 0"},
        // 12.96 seconds: nothing is rounded.
        {0.0, 10.0 + 12.96 / 3600.0, "$(LATDEG) $(LATMIN) $(LATSEC) $(LATSEC10)", "10 0 12 9"},
        {8.0 + 5.0 / 60.0 + 41.27 / 3600.0, 0.0, "$(LONDEG) $(LONMIN) $(LONSEC) $(LONSEC10)", "8 5 41 2"},
        {0.0, 0.0, "$(LATDEG)$(LATMIN)$(LATSEC)$(LATSEC10)$(SWLATDEG)", "00000"},
        // Coordinates with no int degrees.
        {inf, 0.0, "$(LONDEG) $(SWLONDEG) $(LATDEG)", "** ** 0"},
        {nan, nan, "$(LONMIN) $(LATSEC10) $(SWLATDEG)", "** ** **"},
        {3.0e9, -3.0e9, "$(LONDEG) $(SWLONDEG) $(LATSEC) $(SWLATDEG)", "** ** ** **"},
        {0.0, -2147483648.0, "$(SWLATDEG)", "**"},       // |INT_MIN|
        {0.0, -2147483647.5, "$(SWLATDEG)", "**"},       // floor first
        {0.0, -2147483647.5, "$(LATDEG) $(LATMIN)", "2147483647 30"},
        {0.0, 2147483647.5, "$(SWLATDEG)", "2147483647"},
        // "**" is written as it is, not through the token's format.
        {inf, 0.0, "%05d$(LONDEG)|%x$(SWLONDEG)", "**|**"},
    };
    for (const CoordinateCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " at " + std::to_string(c.originX) + ", " +
                     std::to_string(c.originY));
        records.setCoverage(c.originX, c.originY, 1.0, 1.0);
        configure();
        // Each pass ends at level 0. Without this step the next pass would ask for level 0 again,
        // see no level change and could keep the transform of the earlier coverage.
        dataset.pathFor(1, 0, 0);  // a level change sets the transform
        EXPECT_EQ(c.expected, expand(c.pattern, 0, 0, 0));
    }
}

TEST_F(GridDatasetFilename, WorkedExample)
{
    records.setPattern("L%02d$(LEVEL)/$(ROW)_$(COL).$(FILEFORMAT)");
    records.setVolume("E:");
    records.setRootPath("\\tiles");
    // Failure is the expected result, so configure() cannot be used here. Since the level list is
    // taken all the same, getFilename can still build the path.
    EXPECT_EQ(KR_FAILURE, dataset.preConfigure());  // no E: here; the level list is taken

    // Starts after preConfigure, so only notices of getFilename are compared.
    zuTesting::NoticeCapture capture;
    char out[1024];
    EXPECT_EQ(KR_FAILURE, dataset.getFilename(3, 7, 2, out));
    // A failed search leaves the last path tried in the buffer, with the backslash of the root
    // path turned into a slash.
    EXPECT_STREQ("E:/tiles/L03/2_7.dds", out);
    EXPECT_EQ((Notices{{3, "File E:/tiles/L03/2_7.dds not found"}}), capturedNotices(capture));
}

TEST_F(GridDatasetFilename, FailuresBeforeTheSearchLeaveTheBufferUnchanged)
{
    records.setPattern("$(LEVEL)");
    // No level list yet: nothing written, but the pattern is parsed.
    EXPECT_EQ("<unchanged>", dataset.pathFor(0, 0, 0));
    // One parsed string shows that parsing comes before the check for the level list.
    EXPECT_EQ(1, dataset.getNumFilenameStrings());

    // A new dataset is needed because the one of the fixture has already parsed its pattern. Its
    // count of 0 below shows that a null buffer and a zero size are refused before parsing.
    TestGridDataset fresh(records.grid());
    EXPECT_EQ(KR_FAILURE, fresh.getFilename(0, 0, 0, nullptr));
    char out[8] = "keep";
    EXPECT_EQ(KR_FAILURE, fresh.getFilename(0, 0, 0, out, 0));
    EXPECT_STREQ("keep", out);
    EXPECT_EQ(0, fresh.getNumFilenameStrings());  // a null buffer stops at once

    // Built without a record: the call must fail and leave the text in the buffer alone.
    TestGridDataset unattached;
    EXPECT_EQ(KR_FAILURE, unattached.getFilename(0, 0, 0, out));
    EXPECT_STREQ("keep", out);
}

// An empty pattern fills no lists, so the next call parses again. That is why "abc" is picked up
// below without a ParseNameFormat call, while "xyz" is not, as the lists are filled by then.
TEST_F(GridDatasetFilename, EmptyPatternFailsAndIsParsedAgainOnEveryCall)
{
    configure();
    zuTesting::NoticeCapture capture;
    EXPECT_EQ("<unchanged>", dataset.pathFor(0, 0, 0));
    EXPECT_EQ("<unchanged>", dataset.pathFor(0, 0, 0));
    EXPECT_TRUE(capture.notices().empty());

    records.setPattern("abc");
    EXPECT_EQ("abc", dataset.pathFor(0, 0, 0));
    records.setPattern("xyz");  // parsed lists are kept once filled
    EXPECT_EQ("abc", dataset.pathFor(0, 0, 0));
}

class GridDatasetSearch : public GridDatasetFilename {
protected:
    // Puts the volume in a real temporary directory, so the tests can create files and see the
    // search succeed. The root directory is made here, before configure(), which expects
    // preConfigure to succeed.
    GridDatasetSearch()
    {
        records.setPattern("L$(LEVEL)/$(COL)_$(ROW).dds");
        records.setVolume(dir.path().c_str());
        records.setRootPath("/root");
        dir.makeDir("root");
    }

    // getFilename's result, buffer and notices.
    int find(int level, int col, int row)
    {
        // A new capture for each call keeps notices of earlier searches out. The members out and
        // notices are overwritten each time, so a test has to check them before its next find.
        zuTesting::NoticeCapture capture;
        char buffer[1024] = "<unchanged>";
        const int result = dataset.getFilename(level, col, row, buffer);
        out = buffer;
        notices = capturedNotices(capture);
        return result;
    }

    // Must match the notice text of getFilename exactly, because whole strings are compared.
    std::string notFound(const std::string& path) { return "File " + path + " not found"; }

    TempDir dir;
    std::string out;
    Notices notices;
};

TEST_F(GridDatasetSearch, SearchDirectoriesInOrderThenVolumeAndRootPath)
{
    const std::string a = dir.makeDir("a");
    const std::string b = dir.makeDir("b");
    const std::string c = dir.makeDir("c");
    records.setSearchDirectory(0, a.c_str());
    records.setSearchDirectory(1, (std::string(b) + "\\").c_str());  // ends with a backslash
    records.setSearchDirectory(2, (c + "/").c_str());                 // ends with a slash
    configure();

    // No file exists yet, so all four places are tried. The notices give the order, and the buffer
    // keeps the last path.
    EXPECT_EQ(KR_FAILURE, find(1, 1, 0));
    EXPECT_EQ(dir.path() + "/root/L1/1_0.dds", out);
    EXPECT_EQ((Notices{{3, notFound(a + "/L1/1_0.dds")},
                       {3, notFound(b + "/L1/1_0.dds")},
                       {3, notFound(c + "/L1/1_0.dds")},
                       {3, notFound(dir.path() + "/root/L1/1_0.dds")}}),
              notices);

    // The files are created from the last place searched to the first. Each new file therefore has
    // to win over those already there, which proves the order and not just that a file is found.
    dir.makeFile("root/L1/1_0.dds");
    EXPECT_EQ(KR_SUCCESS, find(1, 1, 0));
    EXPECT_EQ(dir.path() + "/root/L1/1_0.dds", out);
    // One notice for each of a, b and c; the path that is found gives none.
    EXPECT_EQ(3u, notices.size());

    dir.makeFile("c/L1/1_0.dds");
    EXPECT_EQ(KR_SUCCESS, find(1, 1, 0));
    EXPECT_EQ(c + "/L1/1_0.dds", out);
    EXPECT_EQ((Notices{{3, notFound(a + "/L1/1_0.dds")}, {3, notFound(b + "/L1/1_0.dds")}}), notices);

    dir.makeFile("b/L1/1_0.dds");
    EXPECT_EQ(KR_SUCCESS, find(1, 1, 0));
    EXPECT_EQ(b + "/L1/1_0.dds", out);  // the backslash became a slash, no second separator

    dir.makeFile("a/L1/1_0.dds");
    EXPECT_EQ(KR_SUCCESS, find(1, 1, 0));
    EXPECT_EQ(a + "/L1/1_0.dds", out);
    EXPECT_TRUE(notices.empty());
}

// Slots 0 and 2 stay empty and must give neither a path nor a notice. Treating an empty slot as a
// directory would add entries to the expected list.
TEST_F(GridDatasetSearch, EmptySearchDirectoriesAreSkipped)
{
    const std::string b = dir.makeDir("b");
    records.setSearchDirectory(1, b.c_str());
    configure();
    EXPECT_EQ(KR_FAILURE, find(0, 0, 0));
    EXPECT_EQ((Notices{{3, notFound(b + "/L0/0_0.dds")}, {3, notFound(dir.path() + "/root/L0/0_0.dds")}}),
              notices);
}

// Here the volume ends with a backslash and the root path starts with no separator, so the join
// must not add a second slash. The root path ends with one as well, and the pattern has one inside
// the name.
TEST_F(GridDatasetSearch, BackslashesAnywhereBecomeSlashes)
{
    records.setPattern("L$(LEVEL)\\$(COL)_$(ROW).dds");
    records.setVolume((dir.path() + "\\").c_str());
    records.setRootPath("root\\");
    configure();
    dir.makeFile("root/L2/3_1.dds");
    EXPECT_EQ(KR_SUCCESS, find(2, 3, 1));
    EXPECT_EQ(dir.path() + "/root/L2/3_1.dds", out);

    EXPECT_EQ(KR_FAILURE, find(2, 0, 0));
    EXPECT_EQ((Notices{{3, notFound(dir.path() + "/root/L2/0_0.dds")}}), notices);
}

TEST_F(GridDatasetSearch, RootPathEndingWithSlashGetsNoSecondOne)
{
    records.setRootPath("/root/");
    configure();
    EXPECT_EQ(KR_FAILURE, find(0, 0, 0));
    EXPECT_EQ(dir.path() + "/root/L0/0_0.dds", out);
}

// The search asks only whether the path exists, not whether it is a regular file. With this
// pattern the name for level 3 is "L3", which is a directory here.
TEST_F(GridDatasetSearch, ExistingDirectoryCountsAsFound)
{
    records.setPattern("L$(LEVEL)");
    configure();
    dir.makeDir("root/L3");
    EXPECT_EQ(KR_SUCCESS, find(3, 0, 0));
    EXPECT_EQ(dir.path() + "/root/L3", out);
}

// getCandidatePath writes, without a notice, exactly the paths getFilename
// tries (as its "not found" notices name them), in the same order.
TEST_F(GridDatasetSearch, CandidatePathsAreThePathsGetFilenameTries)
{
    const std::string a = dir.makeDir("a");
    const std::string c = dir.makeDir("c");
    records.setPattern("L$(LEVEL)\\$(COL)_$(ROW).dds");
    records.setSearchDirectory(0, (a + "\\").c_str());
    records.setSearchDirectory(2, (c + "/sub").c_str());  // does not exist: not looked at
    configure();

    // The last tile lies far outside the grid. Its name is still built, as
    // "L-1/-2147483648_2147483647.dds", so both methods can be compared on it.
    const int tiles[][3] = {{0, 0, 0}, {3, 7, 2}, {-1, INT_MIN, INT_MAX}};
    for (const auto& tile : tiles) {
        SCOPED_TRACE(std::to_string(tile[0]) + " " + std::to_string(tile[1]) + " " + std::to_string(tile[2]));
        // The search has to fail: a hit would end it early, and notices would then hold only some
        // of the candidates.
        EXPECT_EQ(KR_FAILURE, find(tile[0], tile[1], tile[2]));
        Notices candidates;
        zuTesting::NoticeCapture capture;
        char buffer[1024];
        // The index counts candidates, not slots: slot 0 is index 0, slot 2 is index 1, and volume
        // with root path is index 2. The first index past the end fails and stops the loop.
        for (int index = 0; dataset.getCandidatePath(tile[0], tile[1], tile[2], index, buffer, sizeof buffer) ==
                            KR_SUCCESS;
             ++index)
            candidates.emplace_back(3, notFound(buffer));
        EXPECT_TRUE(capture.notices().empty());
        // Fixing the count keeps two empty lists from passing as equal.
        ASSERT_EQ(3u, candidates.size());
        EXPECT_EQ(notices, candidates);
    }
}

// No separator is put in front when there is no directory, so the name stays a relative path and
// does not start at the file system root.
TEST_F(GridDatasetFilename, EmptyVolumeAndRootPathGiveTheNameAlone)
{
    records.setPattern("L$(LEVEL)/$(COL).dds");
    configure();
    EXPECT_EQ("L2/1.dds", dataset.pathFor(2, 1, 0));
}

TEST_F(GridDatasetFilename, ResolvingAllocatesNothingAfterTheFirstParse)
{
    records.setPattern("L%02d$(LEVEL)/%x$(COL)_%05d$(ROW)-$(LEVELNAME).$(FILEFORMAT)");
    records.setCoverage(10.0, 40.0, 8.0, 2.0);
    configure();
    // This first call does the parsing, so its allocations fall before the counters are reset.
    EXPECT_EQ("L02/3_00001-L2.dds", dataset.pathFor(2, 3, 1));

    zuTesting::resetCallCounters();
    // Each pass asks for another level, so the work done on a level change is measured too.
    for (int level = 0; level < 5; ++level)
        dataset.pathFor(level, level, 0);
    EXPECT_EQ(0ul, zuTesting::getTrackedMallocCalls());
    EXPECT_EQ(0ul, zuTesting::getRawBlockCalls());
}

// A buffer with guard bytes on both sides.
class GuardedBuffer {
public:
    static const unsigned int kGuard = 16;
    // Data and guards start with the same character. A size of 10 gives 42 bytes: the data starts
    // at offset 16 and the rear guard at offset 26.
    explicit GuardedBuffer(unsigned int size) : m_bytes(size + 2 * kGuard, '#'), m_size(size) {}
    char* data() { return &m_bytes[kGuard]; }
    unsigned int size() const { return m_size; }
    // Checks both guards in one loop, the rear one from its end inwards. It notices any write that
    // changes a guard byte, but not one that puts '#' there.
    bool guardsIntact() const
    {
        for (unsigned int i = 0; i < kGuard; ++i) {
            if (m_bytes[i] != '#' || m_bytes[m_bytes.size() - 1 - i] != '#')
                return false;
        }
        return true;
    }

private:
    std::string m_bytes;
    unsigned int m_size;
};

TEST_F(GridDatasetFilename, JoinedPathThatDoesNotFitLeavesAnEmptyText)
{
    records.setPattern("name$(LEVEL).dds");
    records.setVolume("/vol");
    records.setRootPath("/root");
    // The result is not checked, because the test needs only the level list and /vol/root need not
    // exist.
    dataset.preConfigure();
    // "/vol/root/name0.dds" has 19 characters.
    for (unsigned int size : {1u, 2u, 10u, 19u}) {
        SCOPED_TRACE(size);
        GuardedBuffer buffer(size);
        zuTesting::NoticeCapture capture;
        EXPECT_EQ(KR_FAILURE, dataset.getFilename(0, 0, 0, buffer.data(), buffer.size()));
        EXPECT_STREQ("", buffer.data());
        EXPECT_TRUE(buffer.guardsIntact());
        EXPECT_EQ((Notices{{3, "Path of file name0.dds in directory /vol/root does not fit in " +
                                   std::to_string(size) + " characters"}}),
                  capturedNotices(capture));
    }
    // With 20 the whole path fits. The call still fails because the file does not exist, so the
    // text and not the result shows the difference.
    GuardedBuffer exact(20);
    EXPECT_EQ(KR_FAILURE, dataset.getFilename(0, 0, 0, exact.data(), exact.size()));
    EXPECT_STREQ("/vol/root/name0.dds", exact.data());
    EXPECT_TRUE(exact.guardsIntact());
}

// The 2000 characters of the first directory cannot fit in 1024. That must end only this one
// attempt, and the file in the volume is still found.
TEST_F(GridDatasetFilename, SearchGoesOnAfterADirectoryThatDoesNotFit)
{
    TempDir dir;
    dir.makeFile("t.dds");
    records.setPattern("t.dds");
    records.setSearchDirectory(0, std::string(2000, 'd').c_str());
    records.setVolume(dir.path().c_str());
    configure();
    char out[1024];
    EXPECT_EQ(KR_SUCCESS, dataset.getFilename(0, 0, 0, out));
    EXPECT_EQ(dir.path() + "/t.dds", out);
}

TEST_F(GridDatasetFilename, NameOverItsBufferFailsWithTheBufferUnchanged)
{
    configure();
    // The longest name that fits: 1023 characters and the terminating null. A name over the limit
    // leaves the caller's buffer unchanged, unlike a joined path that is too long, which leaves
    // empty text.
    const std::string fits(1023, 'n');
    records.setPattern(fits.c_str());
    dataset.ParseNameFormat();
    std::vector<char> big(2048, '#');
    EXPECT_EQ(KR_FAILURE, dataset.getFilename(0, 0, 0, big.data(), 2048));
    EXPECT_EQ(fits, std::string(big.data()));

    EXPECT_EQ("<unchanged>", expand((fits + "n").c_str(), 0, 0, 0));
    // 1020 characters and "1000" make 1024, one too many, while "100" in the next check makes
    // exactly 1023.
    EXPECT_EQ("<unchanged>", expand((std::string(1020, 'n') + "$(LEVEL)").c_str(), 1000, 0, 0));
    EXPECT_EQ(std::string(1020, 'n') + "100", expand((std::string(1020, 'n') + "$(LEVEL)").c_str(), 100, 0, 0));
}

// A token may give at most 99 characters, counting padding, sign and literal text of its format.
// "%99d" just fits; the dash in "%99d-" or the plus sign before 99 digits makes 100, and then the
// whole name fails.
TEST_F(GridDatasetFilename, TokenTextOverItsBufferFails)
{
    configure();
    records.setDatasetName(std::string(99, 'x').c_str());
    EXPECT_EQ(std::string(99, 'x'), expand("$(DSNAME)", 0, 0, 0));
    records.setDatasetName(std::string(100, 'x').c_str());
    EXPECT_EQ("<unchanged>", expand("$(DSNAME)", 0, 0, 0));
    EXPECT_EQ("<unchanged>", expand("%99s$(DSNAME)", 0, 0, 0));
    EXPECT_EQ(std::string(98, ' ') + "1", expand("%99d$(LEVEL)", 1, 0, 0));
    EXPECT_EQ("<unchanged>", expand("%99d-$(LEVEL)", 1, 0, 0));
    EXPECT_EQ("<unchanged>", expand("%+.99d$(LEVEL)", 1, 0, 0));
}

TEST_F(GridDatasetSearch, CandidatePathFailures)
{
    // Only slot 1 is set, so "b" is index 0, volume with root path is index 1, and index 2 is past
    // the end.
    records.setSearchDirectory(1, "b");
    configure();
    char out[1024] = "<unchanged>";
    EXPECT_EQ(KR_FAILURE, dataset.getCandidatePath(0, 0, 0, -1, out, sizeof out));
    EXPECT_EQ(KR_FAILURE, dataset.getCandidatePath(0, 0, 0, 2, out, sizeof out));  // b, then the root
    EXPECT_EQ(KR_FAILURE, dataset.getCandidatePath(0, 0, 0, 0, nullptr, sizeof out));
    EXPECT_EQ(KR_FAILURE, dataset.getCandidatePath(0, 0, 0, 0, out, 0));
    EXPECT_STREQ("<unchanged>", out);
    EXPECT_EQ(KR_SUCCESS, dataset.getCandidatePath(0, 0, 0, 0, out, sizeof out));
    EXPECT_STREQ("b/L0/0_0.dds", out);

    // "b/L0/0_0.dds" needs 13 characters.
    GuardedBuffer small(12);
    // One character short: the join fails and leaves empty text, while the refused arguments above
    // left the buffer as it was.
    EXPECT_EQ(KR_FAILURE, dataset.getCandidatePath(0, 0, 0, 0, small.data(), small.size()));
    EXPECT_STREQ("", small.data());
    EXPECT_TRUE(small.guardsIntact());

    // Puts the marker back, since the successful call replaced it. The name is expanded before
    // anything is joined, so a token that is too long must leave the marker in place.
    std::strcpy(out, "<unchanged>");
    records.setDatasetName(std::string(100, 'x').c_str());
    records.setPattern("$(DSNAME)");
    dataset.ParseNameFormat();
    EXPECT_EQ(KR_FAILURE, dataset.getCandidatePath(0, 0, 0, 0, out, sizeof out));
    EXPECT_STREQ("<unchanged>", out);
}

// getCandidateDirectory gives what getCandidatePath joins the name to, in
// its order, for a dataset that is not configured too.
TEST_F(GridDatasetFilename, CandidateDirectoriesInTheSearchOrder)
{
    struct Case {
        const char* search0;
        const char* search2;
        const char* volume;
        const char* root;
        std::vector<std::string> directories;
    };
    // Volume and root path always give the last entry, even when both are empty; that entry is
    // then an empty text, so the name stands alone. Any other directory ends with exactly one
    // slash, added if it is missing.
    const Case cases[] = {
        {"", "", "", "", {""}},
        {"a\\", "", "", "root", {"a/", "root/"}},
        {"", "c/sub", "C:", "\\data\\", {"c/sub/", "C:/data/"}},
        {"a", "c", "v", "", {"a/", "c/", "v/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.search0) + " " + c.search2 + " " + c.volume + " " + c.root);
        // Every case sets all four fields, also to empty text, so nothing is left over from the
        // case before.
        records.setSearchDirectory(0, c.search0);
        records.setSearchDirectory(2, c.search2);
        records.setVolume(c.volume);
        records.setRootPath(c.root);
        std::vector<std::string> directories;
        char out[1024];
        for (int index = 0; dataset.getCandidateDirectory(index, out, sizeof out) == KR_SUCCESS; ++index)
            directories.push_back(out);
        EXPECT_EQ(c.directories, directories);
    }
}

TEST_F(GridDatasetFilename, CandidateDirectoryFailures)
{
    // The root path is the only directory, so index 0 is valid and index 1 is already past the
    // end.
    records.setRootPath("root");
    char out[1024] = "<unchanged>";
    EXPECT_EQ(KR_FAILURE, dataset.getCandidateDirectory(-1, out, sizeof out));
    EXPECT_EQ(KR_FAILURE, dataset.getCandidateDirectory(1, out, sizeof out));
    EXPECT_EQ(KR_FAILURE, dataset.getCandidateDirectory(0, nullptr, sizeof out));
    EXPECT_EQ(KR_FAILURE, dataset.getCandidateDirectory(0, out, 0));
    EXPECT_STREQ("<unchanged>", out);

    // "root/" needs 6 characters.
    GuardedBuffer small(5);
    EXPECT_EQ(KR_FAILURE, dataset.getCandidateDirectory(0, small.data(), small.size()));
    EXPECT_STREQ("", small.data());
    EXPECT_TRUE(small.guardsIntact());
}

}  // namespace
