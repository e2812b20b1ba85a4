#include "diagnostics/PatternLayout.h"
#include "diagnostics/PatternProbe.h"
#include "diagnostics/SharedNames.h"
#include "gridrecords.h"
#include "lxLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using tiles::PatternLayout;
using tiles::PatternProbe;
using tiles::SharedNames;

// Every tile's name from the module, counted the plain way.
long long sharedByBruteForce(const GridRecords& records, int level, int columns, int rows)
{
    PatternProbe probe(*records.grid(), records.layout()->filenamePattern().c_str());
    std::map<std::string, int> names;
    std::string name;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (probe.name(level, column, row, name))
                ++names[name];
        }
    }
    long long shared = 0;
    for (const auto& entry : names)
        shared += entry.second > 1 ? entry.second : 0;
    return shared;
}

struct Case {
    const char* pattern;
    int columns;
    int rows;
    bool byAxes;  // counted from the columns and rows, not name by name
};

// Patterns whose names can be read back (counted per axis) and patterns
// whose tokens run together (compared name by name); the count must be the
// plain one either way.
const Case kCases[] = {
    {"$(LEVEL)/$(ROW)_$(COL)", 40, 30, true},
    {"$(LONDEG)_$(LATDEG)", 40, 30, true},            // no sign: west and east alike
    {"$(SWLONDEG)-$(SWLATDEG).dds", 720, 20, true},   // half-degree columns
    {"$(LONDEG)_$(LONMIN)/$(LATDEG)_$(LATMIN)", 64, 32, true},
    {"%03d$(COL)%03d$(ROW)", 120, 110, true},         // fixed widths
    {"$(COL)/$(DSNAME)$(ROW)", 12, 12, true},         // ends the name
    {"%-4d$(COL)$(ROW)", 15, 15, true},               // padded to one width
    {"$(COL)$(ROW)", 25, 25, false},
    {"%x$(COL)a$(ROW)", 40, 40, false},               // "a" is a hex digit too
    {"$(LONDEG)$(LONMIN)", 64, 1, false},
    {"$(ROW)", 3, 4, true},
    {"fixed", 3, 2, true},
};

TEST(SharedNames, CountsWhatComparingEveryNameCounts)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pattern);
        GridRecords records;
        records.setDatasetName("ds");
        records.setPattern(c.pattern);
        records.addLevel("L0", c.rows, c.columns);
        records.setCoverage(-180.0, -90.0, 360.0, 180.0, "EPSG:4326");
        PatternProbe probe(*records.grid(), c.pattern);
        const PatternLayout layout(probe, c.pattern);
        ASSERT_TRUE(layout.aligned());
        SharedNames sharedNames(*records.grid(), layout);
        const SharedNames::Level counted = sharedNames.count(0, c.columns, c.rows);
        EXPECT_EQ(sharedByBruteForce(records, 0, c.columns, c.rows), counted.shared);
        EXPECT_EQ(c.byAxes, counted.columnsAlike >= 0);
        EXPECT_EQ(!c.byAxes, counted.runsTogether);
    }
}

TEST(SharedNames, LargeLevelsAreCountedPerAxisOrNotAtAll)
{
    GridRecords records;
    records.addLevel("big", 4096, 8192);
    records.setCoverage(-180.0, -90.0, 360.0, 180.0, "EPSG:4326");
    struct Large {
        const char* pattern;
        long long shared;
    } const cases[] = {
        {"$(LEVEL)/R$(ROW)_C$(COL).dds", 0},
        // Minutes tell these tiles apart but the sign does not: only the
        // column at longitude -180 and the one at 0 have texts of their own,
        // and so have the rows at latitude -90 and 0.
        {"$(LONDEG)_$(LATDEG)_$(LONMIN)_$(LATMIN)", 8192LL * 4096 - 2 * 2},
        {"$(COL)$(ROW)", SharedNames::kNotCounted},
    };
    for (const Large& c : cases) {
        SCOPED_TRACE(c.pattern);
        records.setPattern(c.pattern);
        PatternProbe probe(*records.grid(), c.pattern);
        const PatternLayout layout(probe, c.pattern);
        SharedNames sharedNames(*records.grid(), layout);
        EXPECT_EQ(c.shared, sharedNames.count(0, 8192, 4096).shared);
    }
}

TEST(SharedNames, LevelsWithoutTilesOrNamesShareNothing)
{
    GridRecords records;
    // The format writes one character more than a token's text may have.
    const char* const pattern = "%99d-$(COL)$(ROW)";
    records.setPattern(pattern);
    records.addLevel("L0", 4, 4);
    PatternProbe probe(*records.grid(), pattern);
    const PatternLayout layout(probe, pattern);
    SharedNames sharedNames(*records.grid(), layout);
    EXPECT_EQ(0, sharedNames.count(0, 0, 5).shared);
    EXPECT_EQ(0, sharedNames.count(0, 4, 4).shared);
}

}  // namespace
