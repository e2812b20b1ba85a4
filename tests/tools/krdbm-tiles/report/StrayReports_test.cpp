/*
 * Builds a check report by hand and looks for exact pieces of text in the table and in the JSON
 * written from it. Both tests take the same report from reportWithStrays(), in which level 0 has
 * counted its strays and level 1 has not, so each writer must show a number and an unknown side by
 * side. The texts include column spacing and indents, so a change of layout fails here as well.
 */
#include "check/CheckReport.h"
#include "report/JsonReport.h"
#include "report/TableReport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

namespace {

using tiles::CheckReport;
using tiles::DatasetCheck;
using tiles::LevelCheck;

// One dataset of two levels of 2 x 1 tiles, all found: level 0 answered
// by listings with `strays` strays of which the first seven kept, level 1
// by status queries (one directory per tile).
CheckReport reportWithStrays(tiles::TileCount strays)
{
    CheckReport report;
    report.recordFile = "r.json";
    report.database = "db";
    DatasetCheck dataset;
    dataset.name = "d";
    for (int i = 0; i < 2; ++i) {
        LevelCheck level;
        level.level = i;
        level.columns = 2;
        level.rows = 1;
        // The bitset has one bit for each of the 2 x 1 tiles; with both set, the level has 2 found
        // and 0 missing.
        level.found = tiles::TileBitset(2);
        level.found.set(0);
        level.found.set(1);
        level.checked = tiles::TileRange::all(2, 1);
        dataset.levels.push_back(std::move(level));
    }
    // The reference is taken after the loop, since a push_back may move the levels and leave it
    // dangling.
    LevelCheck& listed = dataset.levels[0];
    listed.straysCounted = true;
    // For 9 strays the count is 9 while only s0 to s6 are kept, so a writer must take the total
    // from here and not from the length of the list.
    listed.numStrays = strays;
    for (tiles::TileCount i = 0; i < strays && i < 7; ++i)
        listed.strays.push_back({"/t/L00/s" + std::to_string(i) + ".dds", 3});
    dataset.levels[1].method = tiles::CheckMethod::kStat;
    report.datasets.push_back(std::move(dataset));
    return report;
}

std::string tableOf(const CheckReport& report)
{
    std::ostringstream out;
    tiles::TableReport::write(out, report);
    return out.str();
}

TEST(StrayReports, TheTableCountsAndListsTheFirstStrays)
{
    const std::string table = tableOf(reportWithStrays(9));
    EXPECT_NE(std::string::npos, table.find("  level  name  columns  rows  tiles  found  missing  holes  orphans  "
                                            "strays  shared\n"));
    // Level 1 counted none: "?".
    EXPECT_NE(std::string::npos, table.find("\n      1              2     1      2      2        0      0        0  "
                                            "     ?       ?\n"))
        << table;
    // Five paths are shown and 9 - 5 = 4 are counted as more, although the report holds seven.
    EXPECT_NE(std::string::npos, table.find("  strays (files no tile names):\n    level 0: /t/L00/s0.dds, "
                                            "/t/L00/s1.dds, /t/L00/s2.dds, /t/L00/s3.dds, /t/L00/s4.dds and 4 "
                                            "more\n"));
    // Two levels of 2 tiles each give the 4.
    EXPECT_NE(std::string::npos, table.find("\n4 of 4 tiles found, 0 missing; 9 strays\n"));
    // No stray: no column, no list, and the last line as before.
    const std::string none = tableOf(reportWithStrays(0));
    EXPECT_EQ(std::string::npos, none.find("stray"));
}

TEST(StrayReports, TheJsonReportCountsWhatWasCounted)
{
    std::ostringstream out;
    tiles::JsonReport::write(out, reportWithStrays(9));
    const std::string json = out.str();
    EXPECT_NE(std::string::npos, json.find("\"strays\": 9,\n  \"strayKinds\": \"fileFormat\","));
    EXPECT_NE(std::string::npos, json.find("\"strayPaths\": [\n            \"/t/L00/s0.dds\","));
    // Not counted is null with a reason, so that a reader can tell it from a count of 0.
    EXPECT_NE(std::string::npos, json.find("\"strays\": null,\n          \"strayPaths\": [],\n          "
                                           "\"straysNotCounted\": \"one directory per tile: status queries "
                                           "answered, no directory was read\""));
    // Five paths at most.
    EXPECT_EQ(std::string::npos, json.find("s5.dds"));
}

}  // namespace
