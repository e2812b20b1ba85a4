// The checker as the command runs it, on small trees of tile files: which
// tiles it finds, misses or cannot see, by both methods and on one thread or
// several, for the layouts a level's tiles take on disk.
#include "check/CheckReport.h"
#include "check/TileChecker.h"
#include "gridrecords.h"
#include "krdbmdefs.h"
#include "session/HostGridDataset.h"
#include "tempdir.h"
#include "TilesError.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using tiles::CheckMethod;
using tiles::CheckReport;
using tiles::DatasetCheck;
using tiles::HostGridDataset;
using tiles::LevelCheck;
using tiles::TileBitset;
using tiles::TileChecker;
using tiles::TileRange;

using Tile = std::tuple<int, int, int>;  // level, column, row
using Tiles = std::set<Tile>;

// Level 0 of 2 rows by 3 columns, level 1 of 4 by 6.
const int kRows[] = {2, 4};
const int kColumns[] = {3, 6};

// How a level's tiles lie on disk: the pattern, and the name it gives a
// tile, written out here rather than asked of the module.
struct Layout {
    const char* what;
    const char* pattern;
    std::function<std::string(int level, int column, int row)> name;
    // The method the list method answers the levels with.
    CheckMethod listedAs;
};

std::string text(int number)
{
    return std::to_string(number);
}

const Layout kLayouts[] = {
    {"every tile in the root", "$(LEVEL)_$(COL)_$(ROW).png",
     [](int l, int c, int r) { return text(l) + "_" + text(c) + "_" + text(r) + ".png"; }, CheckMethod::kList},
    {"a folder per level", "$(LEVEL)/$(ROW)_$(COL).png",
     [](int l, int c, int r) { return text(l) + "/" + text(r) + "_" + text(c) + ".png"; }, CheckMethod::kList},
    {"a folder per column", "$(LEVEL)/$(COL)/$(ROW).png",
     [](int l, int c, int r) { return text(l) + "/" + text(c) + "/" + text(r) + ".png"; }, CheckMethod::kList},
    {"a folder per row, from the north", "$(LEVEL)/$(ROW_R)/$(COL).png",
     [](int l, int c, int r) { return text(l) + "/" + text(kRows[l] - 1 - r) + "/" + text(c) + ".png"; },
     CheckMethod::kList},
    {"a folder per tile", "$(LEVEL)/$(COL)_$(ROW)/tile.png",
     [](int l, int c, int r) { return text(l) + "/" + text(c) + "_" + text(r) + "/tile.png"; }, CheckMethod::kStat},
};

// The tiles given files: not every third one, and nothing in a level's last
// column (so that, by columns, its folder does not exist).
bool isPresent(int level, int column, int row)
{
    return (column + 2 * row) % 3 != 0 && column != kColumns[level] - 1;
}

// A file for each of `tiles`, named by `layout`, below `folder` of `dir`.
void makeFiles(const TempDir& dir, const Layout& layout, const Tiles& tiles, const std::string& folder = "")
{
    for (const Tile& tile : tiles)
        dir.makeFile(folder + layout.name(std::get<0>(tile), std::get<1>(tile), std::get<2>(tile)));
}

// One grid dataset over a folder, configured as a session configures it.
class Grid {
public:
    Grid(const std::string& root, const char* name, const char* pattern)
    {
        m_records.setName(name);
        m_records.setDatasetName(name);
        m_records.setPattern(pattern);
        m_records.setRootPath(root.c_str());
        m_records.setFileFormat("png");
        for (int level = 0; level < 2; ++level)
            m_records.addLevel(("L" + text(level)).c_str(), kRows[level], kColumns[level]);
        m_dataset.reset(new HostGridDataset(m_records.grid()));
        m_configured = m_dataset->preConfigure() == KR_SUCCESS;
    }

    bool configured() const { return m_configured; }
    GridRecords& records() { return m_records; }
    const HostGridDataset& dataset() const { return *m_dataset; }

    // Reconfigures after the records changed.
    bool reconfigure() { return m_dataset->preConfigure() == KR_SUCCESS; }

    // Every level planned, each checking `checked` (clipped to the level).
    DatasetCheck plan(const TileRange& checked = TileRange::unlimited()) const
    {
        DatasetCheck check;
        check.name = m_dataset->getDatasetName();
        for (int level = 0; level < 2; ++level) {
            LevelCheck levelCheck;
            levelCheck.level = level;
            levelCheck.rows = kRows[level];
            levelCheck.columns = kColumns[level];
            levelCheck.checked = checked;
            levelCheck.found = TileBitset(levelCheck.numTiles());
            check.levels.push_back(std::move(levelCheck));
        }
        return check;
    }

private:
    GridRecords m_records;
    std::unique_ptr<HostGridDataset> m_dataset;
    bool m_configured = false;
};

// The tiles of a dataset's check that `test` holds.
Tiles tilesWhere(const DatasetCheck& check, bool (LevelCheck::*test)(int, int) const)
{
    Tiles tiles;
    for (const LevelCheck& level : check.levels) {
        for (int row = 0; row < level.rows; ++row) {
            for (int column = 0; column < level.columns; ++column) {
                if ((level.*test)(column, row))
                    tiles.insert({level.level, column, row});
            }
        }
    }
    return tiles;
}

// The tiles of both levels for which `holds` is true.
Tiles tilesWhere(const std::function<bool(int, int, int)>& holds)
{
    Tiles tiles;
    for (int level = 0; level < 2; ++level) {
        for (int row = 0; row < kRows[level]; ++row) {
            for (int column = 0; column < kColumns[level]; ++column) {
                if (holds(level, column, row))
                    tiles.insert({level, column, row});
            }
        }
    }
    return tiles;
}

// The check of every level of `grids`, each within `checked`.
CheckReport check(const std::vector<const Grid*>& grids, CheckMethod method, int jobs,
                  const TileRange& checked = TileRange::unlimited())
{
    CheckReport report;
    std::vector<const HostGridDataset*> datasets;
    for (const Grid* grid : grids) {
        report.datasets.push_back(grid->plan(checked));
        datasets.push_back(&grid->dataset());
    }
    TileChecker::Options options;
    options.method = method;
    options.jobs = jobs;
    TileChecker::run(datasets, report, options);
    return report;
}

struct Way {
    CheckMethod method;
    int jobs;
};
const Way kWays[] = {{CheckMethod::kList, 1}, {CheckMethod::kList, 4}, {CheckMethod::kStat, 1}, {CheckMethod::kStat, 4}};

std::string wayText(const Way& way)
{
    return std::string(way.method == CheckMethod::kList ? "list" : "stat") + ", jobs " + text(way.jobs);
}

TEST(TileChecker, FindsExactlyTheTilesWithFilesInEveryLayoutByEitherMethod)
{
    for (const Layout& layout : kLayouts) {
        TempDir dir;
        const Tiles present = tilesWhere(isPresent);
        makeFiles(dir, layout, present);
        Grid grid(dir.path(), "tiles", layout.pattern);
        ASSERT_TRUE(grid.configured()) << layout.what;
        for (const Way& way : kWays) {
            SCOPED_TRACE(std::string(layout.what) + ", " + wayText(way));
            const CheckReport report = check({&grid}, way.method, way.jobs);
            const DatasetCheck& result = report.datasets.at(0);
            EXPECT_EQ(present, tilesWhere(result, &LevelCheck::isFound));
            EXPECT_EQ(tilesWhere([](int l, int c, int r) { return !isPresent(l, c, r); }),
                      tilesWhere(result, &LevelCheck::isMissing));
            EXPECT_EQ(Tiles(), tilesWhere(result, &LevelCheck::isNotAccessible));
            EXPECT_EQ(present.size(), report.numFound());
            EXPECT_EQ(report.numTiles() - present.size(), report.numMissing());
            EXPECT_FALSE(report.complete());
            EXPECT_EQ(way.method, report.method);
            for (const LevelCheck& level : result.levels)
                EXPECT_EQ(way.method == CheckMethod::kList ? layout.listedAs : CheckMethod::kStat, level.method);
        }
    }
}

TEST(TileChecker, AFullPyramidIsComplete)
{
    TempDir dir;
    const Layout& layout = kLayouts[2];
    const Tiles all = tilesWhere([](int, int, int) { return true; });
    makeFiles(dir, layout, all);
    Grid grid(dir.path(), "tiles", layout.pattern);
    ASSERT_TRUE(grid.configured());
    for (const Way& way : kWays) {
        SCOPED_TRACE(wayText(way));
        const CheckReport report = check({&grid}, way.method, way.jobs);
        EXPECT_EQ(all, tilesWhere(report.datasets.at(0), &LevelCheck::isFound));
        EXPECT_EQ(0u, report.numMissing());
        EXPECT_TRUE(report.complete());
    }
}

// Tiles outside the data area are not looked for: a file there is neither
// found nor missing.
TEST(TileChecker, LooksOnlyAtTheTilesOfTheDataArea)
{
    TempDir dir;
    const Layout& layout = kLayouts[1];
    const Tiles all = tilesWhere([](int, int, int) { return true; });
    makeFiles(dir, layout, all);
    Grid grid(dir.path(), "tiles", layout.pattern);
    ASSERT_TRUE(grid.configured());
    // Columns 1 and 2 of row 1, in each level.
    const TileRange area{1, 2, 1, 1};
    const Tiles inside = tilesWhere([&area](int, int c, int r) { return area.contains(c, r); });
    for (const Way& way : kWays) {
        SCOPED_TRACE(wayText(way));
        const CheckReport report = check({&grid}, way.method, way.jobs, area);
        const DatasetCheck& result = report.datasets.at(0);
        EXPECT_EQ(inside, tilesWhere(result, &LevelCheck::isFound));
        EXPECT_EQ(Tiles(), tilesWhere(result, &LevelCheck::isMissing));
        EXPECT_EQ(all.size() - inside.size(), report.numOutside());
        EXPECT_TRUE(report.complete());
    }
}

// A tile is found at the first of its candidate paths that exists: the
// search directory's, else the root's.
TEST(TileChecker, FindsATileUnderASearchDirectoryOrTheRoot)
{
    TempDir dir;
    const Layout& layout = kLayouts[2];
    const std::string root = dir.makeDir("root");
    const std::string mirror = dir.makeDir("mirror");
    const Tiles present = tilesWhere(isPresent);
    Tiles evenColumns;
    for (const Tile& tile : present) {
        if (std::get<1>(tile) % 2 == 0)
            evenColumns.insert(tile);
    }
    makeFiles(dir, layout, evenColumns, "mirror/");
    Tiles oddColumns = present;
    for (const Tile& tile : evenColumns)
        oddColumns.erase(tile);
    makeFiles(dir, layout, oddColumns, "root/");
    Grid grid(root, "tiles", layout.pattern);
    grid.records().setSearchDirectory(0, mirror.c_str());
    ASSERT_TRUE(grid.reconfigure());
    for (const Way& way : kWays) {
        SCOPED_TRACE(wayText(way));
        const CheckReport report = check({&grid}, way.method, way.jobs);
        EXPECT_EQ(present, tilesWhere(report.datasets.at(0), &LevelCheck::isFound));
    }
}

// Each dataset is checked into its own part of the report.
TEST(TileChecker, ChecksSeveralDatasetsIntoTheirOwnParts)
{
    TempDir dir;
    const Layout& flat = kLayouts[0];
    const Layout& columns = kLayouts[2];
    const Tiles present = tilesWhere(isPresent);
    const Tiles others = tilesWhere([](int l, int c, int r) { return !isPresent(l, c, r); });
    makeFiles(dir, flat, present, "a/");
    makeFiles(dir, columns, others, "b/");
    Grid a(dir.path() + "/a", "a", flat.pattern);
    Grid b(dir.path() + "/b", "b", columns.pattern);
    ASSERT_TRUE(a.configured());
    ASSERT_TRUE(b.configured());
    for (const Way& way : kWays) {
        SCOPED_TRACE(wayText(way));
        const CheckReport report = check({&a, &b}, way.method, way.jobs);
        EXPECT_EQ(present, tilesWhere(report.datasets.at(0), &LevelCheck::isFound));
        EXPECT_EQ(others, tilesWhere(report.datasets.at(1), &LevelCheck::isFound));
        EXPECT_EQ(report.numTiles(), report.numFound() + report.numMissing());
    }
}

TEST(TileChecker, ATileThatBuildsNoNameEndsTheCheckNamingIt)
{
    TempDir dir;
    Grid grid(dir.path(), "tiles", "$(DSTITLE)/$(COL)_$(ROW)");
    // A token's text is held to 99 characters: no name is built.
    grid.records().setDatasetTitle(std::string(200, 't').c_str());
    ASSERT_TRUE(grid.reconfigure());
    for (const Way& way : kWays) {
        SCOPED_TRACE(wayText(way));
        try {
            check({&grid}, way.method, way.jobs);
            ADD_FAILURE() << "no error";
        } catch (const tiles::Error& error) {
            // With several threads any level's line may be the first to fail.
            const std::string text = error.what();
            EXPECT_EQ(0u, text.find("dataset tiles, level ")) << text;
            EXPECT_NE(std::string::npos, text.find(": builds no file name for tile (")) << text;
        }
    }
}

#ifndef _WIN32
// A folder the check may not enter: its tiles are not accessible, with the
// reason, by either method; the others are found or missing as ever.
TEST(TileChecker, TilesInAFolderItMayNotEnterAreNotAccessible)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser enters every folder";
    TempDir dir;
    const Layout& layout = kLayouts[2];
    const Tiles present = tilesWhere(isPresent);
    makeFiles(dir, layout, present);
    const std::string closed = dir.path() + "/1/2";
    ASSERT_EQ(0, chmod(closed.c_str(), 0));
    Grid grid(dir.path(), "tiles", layout.pattern);
    ASSERT_TRUE(grid.configured());
    const Tiles inClosed = tilesWhere([](int l, int c, int) { return l == 1 && c == 2; });
    for (const Way& way : kWays) {
        SCOPED_TRACE(wayText(way));
        const CheckReport report = check({&grid}, way.method, way.jobs);
        const DatasetCheck& result = report.datasets.at(0);
        EXPECT_EQ(inClosed, tilesWhere(result, &LevelCheck::isNotAccessible));
        Tiles found = present;
        for (const Tile& tile : inClosed)
            found.erase(tile);
        EXPECT_EQ(found, tilesWhere(result, &LevelCheck::isFound));
        EXPECT_FALSE(result.levels.at(1).notAccessibleReason.empty());
        EXPECT_EQ(inClosed.size(), report.numNotAccessible());
    }
    chmod(closed.c_str(), 0755);
}
#endif

}  // namespace
