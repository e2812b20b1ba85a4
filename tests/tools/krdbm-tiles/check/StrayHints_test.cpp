/*
 * Tests how stray files, which lie in a dataset's folder without being tiles of its record, are
 * read back to name the one change of the record that would make them tiles. A Pyramid builds the
 * record over a temporary folder; plan() then configures a dataset made from it and fills a
 * DatasetCheck in which nothing is found. The tests mark tiles as found, add strays or files, and
 * pass dataset and check to StrayHints::explain with a sample of their own, or to StrayHints::of,
 * which picks levels and sample itself. StrayHints::text words the result as a message.
 */
#include "check/StrayHints.h"
#include "check/CheckReport.h"
#include "check/DataArea.h"
#include "gridrecords.h"
#include "krdbmdefs.h"
#include "session/HostGridDataset.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using tiles::DatasetCheck;
using tiles::HostGridDataset;
using tiles::LevelCheck;
using tiles::StrayHint;
using tiles::StrayHints;

// A record over a folder of its own, configured by the module, and the
// plan of a check of all its levels with nothing found.
struct Pyramid {
    // Declared before the records, whose root path is taken from it, and so destroyed after them.
    TempDir folder;
    GridRecords records;

    // The levels come as (columns, rows) but addLevel takes the rows first, hence second before
    // first below. levelPrefix is a printf format for one int: "L%02d" names level 0 "L00", "L%d"
    // names it "L0".
    Pyramid(const char* pattern, const std::vector<std::pair<int, int>>& levels, const char* levelPrefix = "L%02d")
    {
        records.setPattern(pattern);
        records.setFileFormat("dds");
        records.setRootPath(folder.path().c_str());
        records.setCoverage(-180.0, -90.0, 360.0, 180.0);
        for (std::size_t i = 0; i < levels.size(); ++i) {
            char name[16];
            std::snprintf(name, sizeof name, levelPrefix, static_cast<int>(i));
            records.addLevel(name, levels[i].second, levels[i].first);
        }
    }

    // The dataset, configured, and the check of its levels.
    void plan(HostGridDataset& dataset, DatasetCheck& check, const tiles::DataArea* area = nullptr)
    {
        // The levels are read only after this configuration. ASSERT_EQ needs a function returning
        // void, and a failure leaves plan() alone, not the test that called it.
        ASSERT_EQ(KR_SUCCESS, dataset.preConfigure());
        for (int level = dataset.getFirstLevel(); level <= dataset.getLastLevel(); ++level) {
            LevelCheck planned;
            planned.level = level;
            dataset.getLevelDimensions(level, &planned.rows, &planned.columns);
            planned.found = tiles::TileBitset(planned.numTiles());
            planned.checked = area ? area->tilesOf(dataset, level, planned.columns, planned.rows)
                                   : tiles::TileRange::all(planned.columns, planned.rows);
            check.levels.push_back(std::move(planned));
        }
        if (area) {
            check.dataArea = *area;
            check.dataAreaSource = "dataExtent";
        }
    }
};

// One row of the table below, filled by position, so the order of the fields matters. The strays
// are names relative to the dataset's folder.
struct Case {
    const char* what;
    std::function<void(Pyramid&)> mistake;  // on the record, besides the pattern
    const char* pattern;
    std::vector<std::pair<int, int>> levels;  // columns, rows
    std::vector<std::string> strays;
    const char* cause;  // "": no change fits
    const char* change;
};

// Two rows worked through: a record with levels 0 to 2 has no level 3, but numbered from 1 its
// last level is 3, and with 4 x 4 tiles it holds R3_C3. A record of 1 x 1 and 2 x 2 tiles has no
// L00/R0_C1 or L01/R1_C3; with twice the columns, 2 x 1 and 4 x 2, it has both.
TEST(StrayHints, EachMistakeIsFoundByReadingTheStraysBack)
{
    const std::vector<std::pair<int, int>> world = {{2, 1}, {4, 2}};
    const Case cases[] = {
        {"file format in capitals", [](Pyramid& p) { p.records.setFileFormat("DDS"); },
         "$(LEVELNAME)/R$(ROW)_C$(COL).$(FILEFORMAT)", world, {"L00/R0_C0.dds", "L00/R0_C1.dds", "L01/R1_C3.dds"},
         "fileFormatCase", "\"fileFormat\": \"dds\" instead of \"DDS\""},
        {"level names without padding", nullptr, "$(LEVELNAME)/R$(ROW)_C$(COL).dds", world,
         {"L00/R0_C0.dds", "L01/R1_C2.dds"}, "levelNamePadding",
         "level names padded to 2 digits (\"L00\" instead of \"L0\")"},
        {"level numbers padded in the files", nullptr, "$(LEVEL)/R$(ROW)_C$(COL).dds", world,
         {"00/R0_C0.dds", "01/R1_C3.dds", "01/R0_C0.dds"}, "levelNumberPadding",
         "\"pattern\": \"%02d$(LEVEL)/R$(ROW)_C$(COL).dds\" (level numbers as %02d)"},
        {"levels numbered from 1 in the files", nullptr, "$(LEVEL)/R$(ROW)_C$(COL).dds", {{1, 1}, {2, 2}, {4, 4}},
         {"3/R3_C3.dds", "3/R0_C2.dds", "3/R2_C1.dds"}, "firstLevel", "\"firstLevel\": 1 instead of 0"},
        {"a base level of one tile where there are two", nullptr, "$(LEVELNAME)/R$(ROW)_C$(COL).dds",
         {{1, 1}, {2, 2}}, {"L00/R0_C1.dds", "L01/R1_C3.dds", "L01/R0_C2.dds"}, "baseResolution",
         "twice the columns at every level (level 0: 2 x 1 tiles instead of 1 x 1)"},
        {"names of no change tried", nullptr, "$(LEVELNAME)/R$(ROW)_C$(COL).dds", world,
         {"L00/readme.dds", "L00/R0_C0_old.dds", "L07/R0_C0.dds"}, "", ""},
        // Most of the sample must fit: one name of three is not enough.
        {"one stray of three fits", [](Pyramid& p) { p.records.setFileFormat("DDS"); },
         "$(LEVELNAME)/R$(ROW)_C$(COL).$(FILEFORMAT)", world, {"L00/R0_C0.dds", "L00/a.dds", "L00/b.dds"}, "", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The level names are fixed when the Pyramid is built, before `mistake` runs, so this case
        // is picked by its text: rewording `what` in the table means rewording it here too.
        Pyramid pyramid(test.pattern, test.levels,
                        std::string(test.what) == "level names without padding" ? "L%d" : "L%02d");
        // Runs before the dataset is made and configured, so the dataset sees the changed record.
        // Rows with nullptr hold an empty function, and calling one would throw.
        if (test.mistake)
            test.mistake(pyramid);
        HostGridDataset dataset(pyramid.records.grid());
        DatasetCheck check;
        pyramid.plan(dataset, check);
        const StrayHint hint = StrayHints::explain(dataset, check, test.strays, {0, 1});
        EXPECT_EQ(test.cause, hint.cause);
        EXPECT_EQ(test.change, hint.change);
        // The whole sample is counted even where no change fits and the cause stays empty.
        EXPECT_EQ(static_cast<int>(test.strays.size()), hint.sampled);
    }
}

// Rows counted from the other edge give names of tiles of the grid, but
// outside the data area: the change is seen within it only.
TEST(StrayHints, RowsFromTheOtherEdgeAreSeenWithinTheDataArea)
{
    // Level 2 has 4 rows of 45 degrees each. A file named row 0 from the north is row 4 - 1 - 0 =
    // 3 from the south, the one row inside the area; read as recorded, row 0 covers -90 to -45 and
    // lies outside it.
    Pyramid pyramid("$(LEVELNAME)/R$(ROW)_C$(COL).dds", {{2, 1}, {4, 2}, {8, 4}});
    HostGridDataset dataset(pyramid.records.grid());
    DatasetCheck check;
    // The northern quarter: row 3 of level 2 (row 0 counted from the north).
    const tiles::DataArea north = tiles::DataArea::fromOriginExtent(-180.0, 45.0, 360.0, 45.0);
    pyramid.plan(dataset, check, &north);
    const StrayHint hint = StrayHints::explain(dataset, check, {"L02/R0_C0.dds", "L02/R0_C5.dds"}, {2});
    EXPECT_EQ("rowDirection", hint.cause);
    EXPECT_EQ("\"pattern\": \"$(LEVELNAME)/R$(ROW_R)_C$(COL).dds\" (rows counted from the north edge)", hint.change);
    EXPECT_EQ(2, hint.fitting);
    EXPECT_EQ("hint: the record and the files disagree at level 2: 2 of 2 sampled strays are tiles with \"pattern\": "
              "\"$(LEVELNAME)/R$(ROW_R)_C$(COL).dds\" (rows counted from the north edge)",
              StrayHints::text(hint));
}

TEST(StrayHints, OnlyLevelsThatFindLessThanTheyHoldGetAHint)
{
    Pyramid pyramid("$(LEVELNAME)/R$(ROW)_C$(COL).dds", {{2, 1}, {4, 2}});
    HostGridDataset dataset(pyramid.records.grid());
    DatasetCheck check;
    pyramid.plan(dataset, check);
    // Each level now finds one tile and has no strays although they were counted, so neither finds
    // less than it holds.
    for (LevelCheck& level : check.levels) {
        level.found.set(0);
        level.straysCounted = true;
    }
    EXPECT_FALSE(StrayHints::of(dataset, check, false));
    // Level 1 finds one tile and holds two strays: the kept strays are
    // the sample.
    check.levels[1].numStrays = 2;
    // A stray is its full path and the offset where the name relative to the folder begins, one
    // past the separator. Level 1 has columns 0 to 3 and rows 0 to 1, so column 4 and row 2 both
    // fall off the grid and point to a finer one.
    check.levels[1].strays = {{pyramid.folder.path() + "/L01/R0_C4.dds", pyramid.folder.path().size() + 1},
                              {pyramid.folder.path() + "/L01/R2_C0.dds", pyramid.folder.path().size() + 1}};
    const auto hint = StrayHints::of(dataset, check, false);
    ASSERT_TRUE(hint);
    // Level 0 stays out: it finds one tile and holds no stray.
    EXPECT_EQ(std::vector<int>{1}, hint->levels);
    EXPECT_EQ(2, hint->sampled);
    EXPECT_EQ("baseResolution", hint->cause);
}

// Where the check kept no stray (status queries answered), the files of
// the dataset's folder are the sample, those of tiles it looks at left
// out.
TEST(StrayHints, WithoutStraysTheDatasetFolderIsSampled)
{
    // The record names its levels "L0" and "L1" while most of the files lie in "L00" and "L01", so
    // the padding is what differs.
    Pyramid pyramid("$(LEVELNAME)/R$(ROW)_C$(COL).$(FILEFORMAT)", {{2, 1}, {4, 2}}, "L%d");
    pyramid.folder.makeFile("L00/R0_C0.dds");
    pyramid.folder.makeFile("L00/R0_C1.DDS");
    pyramid.folder.makeFile("L01/R1_C3.dds");
    pyramid.folder.makeFile("L01/notes.txt");
    pyramid.folder.makeFile("L1/R0_C0.dds");  // a tile of the record
    HostGridDataset dataset(pyramid.records.grid());
    DatasetCheck check;
    pyramid.plan(dataset, check);
    // Takes level 1 out of the hint, leaving level 0, which finds nothing. The file in L01 is
    // still sampled, since the folder is read as a whole.
    check.levels[1].found.set(0);
    const auto hint = StrayHints::of(dataset, check, false);
    ASSERT_TRUE(hint);
    EXPECT_EQ(std::vector<int>{0}, hint->levels);
    EXPECT_EQ(3, hint->sampled);  // the .dds files in any case, not the tile nor the text
    // The two names ending in ".dds" become tiles once the level names are padded, and two of
    // three is most of the sample even without the one in capitals.
    EXPECT_EQ("levelNamePadding", hint->cause);
    // With the last argument true the sample is wider: four of the five files instead of three.
    EXPECT_EQ(4, StrayHints::of(dataset, check, true)->sampled);
}

// A level not built yet: no file disagrees with the record, no hint.
TEST(StrayHints, NoFileToReadBackIsNoHint)
{
    Pyramid pyramid("$(LEVELNAME)/R$(ROW)_C$(COL).dds", {{2, 1}, {4, 2}});
    pyramid.folder.makeFile("L00/R0_C0.dds");
    HostGridDataset dataset(pyramid.records.grid());
    DatasetCheck check;
    pyramid.plan(dataset, check);
    // Level 1 still finds nothing, which would make it a level to explain, but the folder's one
    // file is a tile the check looks at, so the sample stays empty.
    check.levels[0].found.set(0);
    EXPECT_FALSE(StrayHints::of(dataset, check, true));
}

TEST(StrayHints, TheHintSaysWhenNothingCouldBeTested)
{
    // Filled by hand, so only the wording is tested. Consecutive levels are joined into a range:
    // 0, 1, 2 and 4 read "0-2, 4". With no sample, the text says that there is no stray file.
    StrayHint hint;
    hint.levels = {0, 1, 2, 4};
    EXPECT_EQ("hint: the record and the files disagree at levels 0-2, 4 (nothing found), and no stray file is there "
              "to tell why",
              StrayHints::text(hint));
    // A sample without a cause: the text lists the changes that were tried.
    hint.sampled = 3;
    EXPECT_EQ("hint: the record and the files disagree at levels 0-2, 4: no change tried (the file format's letter "
              "case, the padding of level names or numbers, the row direction, the first level, the base "
              "resolution) makes most of 3 sampled strays tiles",
              StrayHints::text(hint));
    // Names that cannot be read back take precedence: the sample of 3 is still set, yet the text
    // no longer mentions it.
    hint.readBack = false;
    EXPECT_EQ("hint: the record and the files disagree at levels 0-2, 4: the pattern's names cannot be read back "
              "(coordinate tokens), so no change of the record could be tested",
              StrayHints::text(hint));
}

}  // namespace
