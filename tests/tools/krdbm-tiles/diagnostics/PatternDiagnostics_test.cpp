/*
 * Checks what is reported about a dataset's file name pattern: the wording and offsets of the
 * findings, and how many tiles of a level end up with the same name. Each test fills a grid record
 * in memory, builds the diagnostics on it, and then reads the pattern's own findings, the
 * per-level findings or the shared count. The record is filled before the diagnostics are built,
 * and a pattern set later gets diagnostics of its own. No tile files are needed, since names are
 * judged from the record alone.
 */
#include "diagnostics/PatternDiagnostics.h"
#include "gridrecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tiles::Finding;
using tiles::PatternDiagnostics;

// Keeps the order of the findings, which the tests rely on when they index the lines. The file
// name is only a label put into each line.
std::vector<std::string> linesOf(const std::vector<Finding>& findings)
{
    std::vector<std::string> lines;
    for (const Finding& finding : findings)
        lines.push_back(finding.line("world.json"));
    return lines;
}

// The findings that a record file cannot give: the loader always gives a
// coverage.
TEST(PatternDiagnostics, CoordinateTokensWithoutACoverageAreStars)
{
    GridRecords records;
    // Offsets count from 0 and point at the token, not at its format: "%03d" takes 23 to 26, so
    // $(LATDEG) is at 27. The first coordinate token is quoted and the other one only counted.
    records.setPattern("$(LEVEL)/$(ROW)_$(COL)_%03d$(LATDEG)$(SWLONDEG)");
    records.addLevel("L0", 2, 2);
    PatternDiagnostics diagnostics(*records.grid(), 3);
    EXPECT_EQ(std::vector<std::string>{"krdbm-tiles: world.json: datasets[3].pattern: offset 27: \"$(LATDEG)\" "
                                       "and 1 more coordinate token need the dataset's coverage, which it has none "
                                       "of; the module writes \"**\""},
              linesOf(diagnostics.findings()));
    // "**" varies with nothing: the column and row tokens still tell the
    // tiles apart.
    EXPECT_EQ(0, diagnostics.sharedNames(0).shared);
}

TEST(PatternDiagnostics, WithoutACoverageCoordinatesVaryWithNothing)
{
    GridRecords records;
    records.setPattern("$(LEVEL)/$(LATDEG)_$(LONDEG)");
    records.addLevel("L0", 2, 3);
    PatternDiagnostics diagnostics(*records.grid(), 0);
    const std::vector<std::string> lines = linesOf(diagnostics.findings());
    // The first line is left unchecked here; the column and row findings follow it in that order.
    ASSERT_EQ(3u, lines.size());
    EXPECT_NE(std::string::npos, lines[1].find("datasets[0].pattern: no token varies with the column"));
    EXPECT_NE(std::string::npos, lines[2].find("datasets[0].pattern: no token varies with the row"));
    // Both coordinate tokens write "**", so all 2 by 3 tiles of the level get one name.
    EXPECT_EQ(6, diagnostics.sharedNames(0).shared);
}

TEST(PatternDiagnostics, AGoodPatternHasNoFinding)
{
    GridRecords records;
    records.setPattern("L%02d$(LEVEL)/$(ROW)_%05x$(COL)-.$(FILEFORMAT)");
    records.addLevels(3);
    records.setCoverage(0.0, 0.0, 1.0, 1.0, "EPSG:4326");
    PatternDiagnostics diagnostics(*records.grid(), 0);
    EXPECT_TRUE(diagnostics.findings().empty());
    EXPECT_TRUE(diagnostics.levelFindings().empty());
    // "%%" is no escape before a token: the second "%" starts the format.
    records.setPattern("L%02d$(LEVEL)/%%/$(ROW)_%05x$(COL)-.$(FILEFORMAT)");
    PatternDiagnostics escaped(*records.grid(), 0);
    // The two "%" are at 14 and 15 and $(ROW) at 17, so the text taken as its format is "%/", and
    // the first "%" is left over.
    EXPECT_EQ((std::vector<std::string>{
                  "krdbm-tiles: world.json: datasets[0].pattern: offset 14: \"%\" stays as text: a token's format "
                  "starts at the last \"%\" before it (offset 15)",
                  "krdbm-tiles: world.json: datasets[0].pattern: offset 15: \"%/\" does not fit $(ROW), a number (one "
                  "conversion of d i o u x X with -+ #0, a width and a precision); the module writes it with \"%d\" "
                  "instead"}),
              linesOf(escaped.findings()));
}

// Tokens with arithmetic are read like the tokens they compute from: their
// formats are checked, and a part of the column is not one column.
TEST(PatternDiagnostics, ArithmeticTokensAreTokens)
{
    GridRecords records;
    // The three column parts together give the whole column back: 1234567 becomes 001/234/567.
    // That is why no names are shared although each part alone repeats.
    records.setPattern("%02d$(LEVEL)/%03d$(COL/1000000)/%03d$(COL/1000%1000)/%03d$(COL%1000)/%03d$(ROW+1).png");
    records.addLevels(3);
    records.setCoverage(0.0, 0.0, 1.0, 1.0, "EPSG:4326");
    PatternDiagnostics tc(*records.grid(), 0);
    EXPECT_TRUE(tc.findings().empty());
    EXPECT_TRUE(tc.levelFindings().empty());
    EXPECT_EQ(0, tc.sharedNames(2).shared);

    records.setPattern("$(LEVEL)/%s$(COL/2)_$(ROW).png");
    PatternDiagnostics half(*records.grid(), 0);
    const std::vector<std::string> lines = linesOf(half.findings());
    // The halved column still varies with the column, so the format is the only finding; the clash
    // shows in the shared count alone.
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("krdbm-tiles: world.json: datasets[0].pattern: offset 9: \"%s\" is a text format, but $(COL/2) is a "
              "number; the module writes it with \"%d\" instead",
              lines[0]);
    EXPECT_EQ(16, half.sharedNames(2).shared);  // 4 by 4 tiles, two columns to a name
}

TEST(PatternDiagnostics, LevelsBeyondTheThirdWithSharedNamesAreCountedInOneLine)
{
    GridRecords records;
    // Without a separator, column and row run together: (1, 10) and (11, 0) both give "110", (1,
    // 11) and (11, 1) both give "111". Those are the 4 of 144 tiles.
    records.setPattern("$(LEVEL)/$(COL)$(ROW)");
    for (int level = 0; level < 6; ++level)
        records.addLevel(nullptr, 12, 12);
    PatternDiagnostics diagnostics(*records.grid(), 0);
    const std::vector<std::string> lines = linesOf(diagnostics.levelFindings());
    // Three levels get a line each and the other three share the closing one, which makes four
    // lines for six levels.
    ASSERT_EQ(4u, lines.size());
    EXPECT_NE(std::string::npos, lines[2].find("level 2: 4 of 144 tiles share their file name"));
    EXPECT_EQ("krdbm-tiles: world.json: datasets[0].pattern: and 3 more levels with tiles that may share a file "
              "name (the \"shared\" column counts them)",
              lines[3]);
    // Only the levels asked for.
    EXPECT_EQ(1u, diagnostics.levelFindings({4}).size());
}

}  // namespace
