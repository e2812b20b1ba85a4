// Token formats: checked once at parse time; formats that do not fit their
// token fall back to the default; the fast formatter matches snprintf.
#include "gridrecords.h"
#include "krdbmdefs.h"
#include "testgriddataset.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

// An empty volume and root path: the path tried is the name itself.
class GridDatasetFormat : public ::testing::Test {
protected:
    GridDatasetFormat() : dataset(records.grid())
    {
        records.addLevels(4);
        records.setDatasetName("elevation");
        EXPECT_EQ(KR_SUCCESS, dataset.preConfigure());
    }

    std::string expand(const std::string& pattern, int level, int col = 0)
    {
        records.setPattern(pattern.c_str());
        dataset.ParseNameFormat();
        return dataset.pathFor(level, col, 0);
    }

    GridRecords records;
    TestGridDataset dataset;
};

struct FormatCase {
    const char* pattern;
    const char* format;    // as kept in the parsed lists
    const char* expected;  // at level 3, column 0
};

TEST_F(GridDatasetFormat, FormatsThatDoNotFitFallBackToTheDefault)
{
    const FormatCase cases[] = {
        {"%n$(LEVEL)", "%n", "3"},
        {"%s$(LEVEL)", "%s", "3"},
        {"%d$(DSNAME)", "%d", "elevation"},
        {"%s$(ROW_R)", "%s", "7"},  // 8 rows at level 3, row 0
        {"%d$%d$(LEVEL)", "%d$%d", "3"},  // two conversions
        {"%*d$(LEVEL)", "%*d", "3"},
        {"%99999d$(LEVEL)", "%99999d", "3"},
        {"%100d$(LEVEL)", "%100d", "3"},
        {"%.100d$(LEVEL)", "%.100d", "3"},
        {"%$(LEVEL)", "%", "3"},
        {"%ls$(DSNAME)", "%ls", "elevation"},
        {"%lld$(LEVEL)", "%lld", "3"},
        {"%hd$(LEVEL)", "%hd", "3"},
        {"%zu$(LEVEL)", "%zu", "3"},
        {"%c$(LEVEL)", "%c", "3"},
        {"%f$(LEVEL)", "%f", "3"},
        {"%p$(DSNAME)", "%p", "elevation"},
        {"%#d$(LEVEL)", "%#d", "3"},
        {"%05s$(DSNAME)", "%05s", "elevation"},
        {"%+s$(DSNAME)", "%+s", "elevation"},
        {"%_$(LEVEL)", "%_", "3"},
        {"%d-%n$(LEVEL)", "%n", "%d-3"},  // the last percent sign starts the format
        // The literal text of a refused format goes with it.
        {"%d$%s-$(LEVEL)", "%d$%s-", "3"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::string name = expand(c.pattern, 3);
        EXPECT_STREQ(c.format, dataset.getFilenameTokenFormat(0));
        EXPECT_EQ(c.expected, name);
    }
}

TEST_F(GridDatasetFormat, FittingFormatsAreWrittenAsSnprintfWrites)
{
    const char* const intFormats[] = {"%d",   "%5d",  "%05d", "%-5d|", "%+d",  "% d",  "%i",  "%.3d",
                                      "%x",   "%X",   "%o",   "%u",    "%#x",  "%#o",  "%08.3d", "%-+6d|",
                                      "%x-"};
    const int values[] = {0, 7, -7, 255, -255, INT_MAX, INT_MIN};
    for (const char* format : intFormats) {
        for (int value : values) {
            SCOPED_TRACE(std::string(format) + " with " + std::to_string(value));
            char expected[128];
            std::snprintf(expected, sizeof(expected), format, value);
            EXPECT_EQ(expected, expand(std::string(format) + "$(COL)", 0, value));
        }
    }
    const char* const textFormats[] = {"%s", "%12s", "%-12s|", "%.4s", "%8.3s", "%s)"};
    for (const char* format : textFormats) {
        SCOPED_TRACE(format);
        char expected[128];
        std::snprintf(expected, sizeof(expected), format, "elevation");
        EXPECT_EQ(expected, expand(std::string(format) + "$(DSNAME)", 0));
    }
}

TEST_F(GridDatasetFormat, LiteralTextAfterTheConversionFollowsTheValue)
{
    EXPECT_EQ("-003-", expand("-%03d-$(COL)", 0, 3));
    EXPECT_EQ("elevation.dds", expand("%s.dds$(DSNAME)", 0));
    // Percent signs of the pattern start formats; "%%" gets into a format
    // only through the two characters skipped after an unmatched '$'.
    EXPECT_EQ("L%02d%3x", expand("L%02d%%$(LEVEL)x", 3));
    EXPECT_EQ("3$%", expand("%d$%%$(LEVEL)", 3));
    EXPECT_STREQ("%d$%%", dataset.getFilenameTokenFormat(0));
    EXPECT_EQ("  3$%", expand("%3d$%%$(LEVEL)", 3));
    EXPECT_EQ("3$%", expand("%x$%%$(LEVEL)", 3));
    EXPECT_EQ("elevation$%", expand("%s$%%$(DSNAME)", 0));
}

TEST_F(GridDatasetFormat, FastFormatterMatchesSnprintfExhaustively)
{
    const int values[] = {0,       1,        -1,        9,         -9,       10,          -10,
                          42,      -42,      99999,     -99999,    123456789, -123456789, 1000000000,
                          -999999999, INT_MAX, INT_MAX - 1, INT_MIN, INT_MIN + 1};
    for (int width = 0; width <= 12; ++width) {
        const std::string widthText = width == 0 ? "" : std::to_string(width);
        for (const std::string& flags : {std::string(""), std::string("0")}) {
            for (const std::string& tail : {std::string(""), std::string(".dds")}) {
                const std::string format = "%" + flags + widthText + "d" + tail;
                // Level 0 has one row, so "ROW_R" is -row: the same value
                // through the north row's own fast step.
                records.setPattern((format + "$(COL)/" + format + "$(ROW_R)").c_str());
                dataset.ParseNameFormat();
                for (int value : values) {
                    SCOPED_TRACE(format + " with " + std::to_string(value));
                    const int northRow = value == INT_MIN ? 0 : value;  // no row gives INT_MIN
                    char expected[64];
                    char expectedNorth[64];
                    std::snprintf(expected, sizeof(expected), format.c_str(), value);
                    std::snprintf(expectedNorth, sizeof(expectedNorth), format.c_str(), northRow);
                    EXPECT_EQ(std::string(expected) + "/" + expectedNorth, dataset.pathFor(0, value, -northRow));
                }
            }
        }
    }
}

}  // namespace
