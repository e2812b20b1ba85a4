// Names read back: the list method's found sets from the names in the
// directories are those of the status query of every tile's paths, on a
// table of patterns and trees; and the strays it collects.
#include "check/CheckReport.h"
#include "check/TileChecker.h"
#include "gridrecords.h"
#include "session/HostGridDataset.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#if !defined(_WIN32)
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
using tiles::TileCount;
using tiles::TileRange;
using StrayKinds = TileChecker::Options::StrayKinds;

#if !defined(_WIN32)

// One tree on disk, the record that describes it, the levels to check and the strays expected. The
// found tiles are not listed, because the tests take them from a status query run on the same
// tree.
struct Case {
    const char* title;
    const char* pattern;
    // Search directories below the tree ("" for none), the root is "root".
    std::vector<std::string> searched;
    // Files and directories (ending with "/") below the tree; "name>target"
    // a symbolic link.
    std::vector<std::string> entries;
    // Levels of the record (2^n by 2^n tiles from 0) and those checked.
    int levels;
    // The order matters: the report's levels and expectedStrays are both indexed by the position
    // in this list, not by the level's number.
    std::vector<int> checked;
    // The checked tiles of each checked level; unlimited when empty.
    TileRange area;
    // Makes the checker work as on a file system whose listings do not say what kind an entry is,
    // so it has to find that out itself.
    bool typesUnknown;
    // Which files that are no tile get reported: by file format, a readme.txt among png tiles is
    // passed over; with kAll it is a stray.
    StrayKinds strays;
    // Whether names are read back, and the strays' names by level (in the
    // order of `checked`), sorted.
    bool readBack;
    // Names without their directories, as the test cuts each path after its last slash. A level
    // whose names are not read back has an empty list.
    std::vector<std::vector<std::string>> expectedStrays;
};

// The record over `dir` for `c`, and its check plan.
class Tree {
public:
    // Fills in the record and makes the files before the dataset is created and configured from
    // them. The TempDir has to outlive the Tree, since the checks read its files.
    Tree(const TempDir& dir, const Case& c) : m_dataset(nullptr)
    {
        for (int level = 0; level < c.levels; ++level)
            m_records.addLevel(std::to_string(level).c_str(), 1 << level, 1 << level);
        m_records.setCoverage(-180.0, -90.0, 360.0, 180.0);
        m_records.setPattern(c.pattern);
        m_records.setFileFormat("png");
        m_records.setRootPath((dir.path() + "/root").c_str());
        // The index sets the order in which the directories are searched. They come before the
        // root, and the order of the strays follows from it.
        for (std::size_t i = 0; i < c.searched.size(); ++i)
            m_records.setSearchDirectory(static_cast<int>(i), (dir.path() + "/" + c.searched[i]).c_str());
        dir.makeDir("root");
        for (const std::string& entry : c.entries) {
            const std::size_t arrow = entry.find('>');
            if (arrow != std::string::npos) {
                const std::string link = dir.path() + "/" + entry.substr(0, arrow);
                // The search for the slash runs backwards from the arrow, so slashes in the target
                // do not matter. For "root/1/1_0.png>0_0.png" this makes root/1, and the target is
                // then resolved from there.
                dir.makeDir(entry.substr(0, entry.rfind('/', arrow)));
                EXPECT_EQ(0, symlink(entry.substr(arrow + 1).c_str(), link.c_str())) << link;
            } else if (entry.back() == '/') {
                // The slash at the end allows a directory with a tile's name, such as
                // root/1/1_1.png/.
                dir.makeDir(entry);
            } else {
                dir.makeFile(entry);
            }
        }
        m_dataset.reset(new HostGridDataset(m_records.grid()));
        // EXPECT rather than ASSERT, as a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(KR_SUCCESS, m_dataset->preConfigure());
    }

    // Runs one check with a report of its own, so results of an earlier run on the same tree
    // cannot leak into the next. Only the method, the number of jobs and the keeping of strays
    // differ between runs that are compared.
    CheckReport check(const Case& c, CheckMethod method, int jobs, bool keepAllStrays = false) const
    {
        CheckReport report;
        DatasetCheck dataset;
        dataset.name = "tree";
        for (int number : c.checked) {
            LevelCheck level;
            level.level = number;
            level.columns = 1 << number;
            level.rows = 1 << number;
            level.sharedNames = 0;
            // Without an area the level keeps its default of being checked as a whole.
            if (!c.area.empty())
                level.checked = c.area;
            // One bit for each tile of the whole level, also when only an area is checked. The
            // columns and rows have to be set before numTiles() is asked.
            level.found = TileBitset(level.numTiles());
            dataset.levels.push_back(std::move(level));
        }
        report.datasets.push_back(std::move(dataset));
        TileChecker::Options options;
        options.method = method;
        options.jobs = jobs;
        options.entryTypesUnknown = c.typesUnknown;
        options.strayKinds = c.strays;
        options.keepAllStrays = keepAllStrays;
        // The datasets passed and those in the report belong together by position; here there is
        // one of each. The run writes its results into the report.
        TileChecker::run({m_dataset.get()}, report, options);
        return report;
    }

private:
    // Declared before the dataset that is built on its grid, so it is destroyed after it.
    GridRecords m_records;
    std::unique_ptr<HostGridDataset> m_dataset;
};

// The indices of the set bits in ascending order, so that a failed comparison prints tile numbers.
// Tile (column, row) has the index row * columns + column.
std::vector<std::uint64_t> setBits(const TileBitset& bits)
{
    std::vector<std::uint64_t> set;
    for (std::uint64_t i = 0; i < bits.size(); ++i) {
        if (bits.test(i))
            set.push_back(i);
    }
    return set;
}

const TileRange kAll = TileRange::unlimited();
// An empty range means no limit to the area here, not that no tile is checked.
const TileRange kNone{};

// Tests further down pick rows 0, 2 and 3 by index, so new rows belong at the end. In the first
// row, level 1 has 2 by 2 tiles: 9_9.png reads as a tile but lies outside the level and is a stray
// like junk.png, while root/7 belongs to no level of the record and is not looked at.
const Case kCases[] = {
    {"one directory per level, a directory named like a tile",
     "$(LEVEL)/$(COL)_$(ROW).$(FILEFORMAT)",
     {},
     {"root/0/0_0.png", "root/1/0_0.png", "root/1/1_1.png/", "root/1/readme.txt", "root/1/9_9.png",
      "root/1/junk.png", "root/2/3_2.png", "root/2/0_1.png", "root/7/0_0.png"},
     3, {0, 1, 2}, kNone, false, StrayKinds::kFileFormat, true,
     {{}, {"9_9.png", "junk.png"}, {}}},
    {"every regular file a stray",
     "$(LEVEL)/$(COL)_$(ROW).$(FILEFORMAT)",
     {},
     {"root/1/0_0.png", "root/1/readme.txt", "root/1/sub/", "root/1/sub/x.png"},
     2, {0, 1}, kNone, false, StrayKinds::kAll, true,
     {{}, {"readme.txt"}}},
    {"one directory per row",
     "$(LEVEL)/$(ROW)/$(COL).png",
     {},
     {"root/2/0/1.png", "root/2/0/3.png", "root/2/3/0.png", "root/2/3/4.png", "root/2/x/0.png",
      "root/1/1/1.png", "root/2/1/", "root/2/file.png"},
     3, {1, 2}, kNone, false, StrayKinds::kFileFormat, true,
     {{}, {"0.png", "4.png"}}},
    {"search directories before the root, a tile in two of them",
     "$(LEVEL)/$(COL)_$(ROW).png",
     {"first", "second"},
     {"first/1/0_0.png", "second/1/0_0.png", "second/1/1_0.png", "root/1/1_1.png", "root/1/0_1.png",
      "root/1/5_5.png", "second/1/6_6.png"},
     2, {1}, kNone, false, StrayKinds::kFileFormat, true,
     {{"6_6.png", "5_5.png"}}},
    {"the data area: tiles outside are neither found nor strays",
     "$(LEVEL)/$(COL)_$(ROW).png",
     {},
     {"root/2/0_0.png", "root/2/1_1.png", "root/2/2_2.png", "root/2/3_3.png", "root/2/1_2.png"},
     3, {2}, TileRange{1, 2, 1, 2}, false, StrayKinds::kFileFormat, true,
     {{}}},
    {"levels not checked: their tiles are no strays",
     "$(COL)_$(ROW)_$(LEVEL).png",
     {},
     {"root/0_0_0.png", "root/1_1_1.png", "root/3_3_2.png", "root/4_4_2.png", "root/0_0_9.png"},
     3, {1}, kNone, false, StrayKinds::kFileFormat, true,
     {{"0_0_9.png", "4_4_2.png"}}},
    {"a directory of several levels: its strays once, under the lowest",
     "$(COL)_$(ROW)_$(LEVEL).png",
     {},
     {"root/0_0_0.png", "root/1_1_1.png", "root/3_3_2.png", "root/4_4_2.png", "root/x.png"},
     3, {1, 2}, kNone, false, StrayKinds::kFileFormat, true,
     {{"4_4_2.png", "x.png"}, {}}},
    {"no entry types: links and files confirmed in their directory",
     "$(LEVEL)/$(COL)_$(ROW).png",
     {},
     {"root/1/0_0.png", "root/1/1_0.png>0_0.png", "root/1/0_1.png>nowhere", "root/1/1_1.png/",
      "root/1/9.png", "root/1/d.png/", "root/1/l.png>0_0.png", "root/2>1"},
     3, {1, 2}, kNone, true, StrayKinds::kFileFormat, true,
     {{"9.png", "l.png"}, {"9.png", "l.png"}}},
    {"links with their entry types",
     "$(LEVEL)/$(COL)_$(ROW).png",
     {},
     {"root/1/0_0.png", "root/1/1_0.png>0_0.png", "root/1/0_1.png>nowhere", "root/1/l.png>0_0.png",
      "root/2>1"},
     3, {1, 2}, kNone, false, StrayKinds::kFileFormat, true,
     {{"l.png"}, {"l.png"}}},
    {"a pattern that cannot be read back: names built",
     "$(LEVEL)/$(LONDEG)_$(ROW)_$(COL).png",
     {},
     {"root/1/-180_0_0.png", "root/1/junk.png"},
     2, {1}, kNone, false, StrayKinds::kFileFormat, false,
     {{}}},
};

// The status query asks for each path on its own and so serves as the reference for the found
// tiles. The strays have no such reference and are compared with the table.
TEST(NameReadBack, FoundAsByTheStatusQueryOfEveryPath)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.title);
        TempDir dir;
        const Tree tree(dir, c);
        const CheckReport byStatus = tree.check(c, CheckMethod::kStat, 1);
        for (int jobs : {1, 3}) {
            SCOPED_TRACE("jobs " + std::to_string(jobs));
            const CheckReport listed = tree.check(c, CheckMethod::kList, jobs);
            ASSERT_EQ(c.checked.size(), listed.datasets[0].levels.size());
            TileCount strays = 0;
            for (std::size_t l = 0; l < c.checked.size(); ++l) {
                SCOPED_TRACE("level " + std::to_string(c.checked[l]));
                const LevelCheck& level = listed.datasets[0].levels[l];
                EXPECT_EQ(setBits(byStatus.datasets[0].levels[l].found), setBits(level.found));
                EXPECT_TRUE(level.notAccessible.empty());
                // Strays can be told only where names are read back; otherwise the level has to
                // say that they were not counted, so that zero is not taken for none.
                EXPECT_EQ(c.readBack, level.straysCounted);
                std::vector<std::string> names;
                for (const LevelCheck::StrayFile& stray : level.strays) {
                    EXPECT_EQ(dir.path() + "/", stray.path.substr(0, dir.path().size() + 1));
                    // Cuts the candidate directory off, then what is left of the path: "1/6_6.png"
                    // becomes "6_6.png". For a name without a slash, npos + 1 is 0 and the name
                    // stays whole.
                    const std::string name = stray.path.substr(stray.nameOffset);
                    names.push_back(name.substr(name.rfind('/') + 1));
                }
                // The order in which a directory lists its entries is up to the file system, so
                // both sides are sorted.
                std::sort(names.begin(), names.end());
                std::vector<std::string> expected = c.expectedStrays[l];
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(expected, names);
                EXPECT_EQ(expected.size(), level.numStrays);
                strays += level.numStrays;
            }
            // The report's total has to be the sum over its levels.
            EXPECT_EQ(strays, listed.numStrays());
        }
    }
}

TEST(NameReadBack, StrayPathsAreTheListedOnesFromTheCandidateDirectory)
{
    // The row with two search directories before the root, with one stray in the second and one in
    // the root.
    const Case& c = kCases[3];
    TempDir dir;
    const Tree tree(dir, c);
    const CheckReport listed = tree.check(c, CheckMethod::kList, 1);
    const LevelCheck& level = listed.datasets[0].levels[0];
    ASSERT_EQ(2u, level.strays.size());
    // Candidate directories in the module's order, then the listing's.
    EXPECT_EQ(dir.path() + "/second/1/6_6.png", level.strays[0].path);
    // The offset points behind the candidate directory, so the level's directory is still part of
    // the name.
    EXPECT_EQ("1/6_6.png", level.strays[0].path.substr(level.strays[0].nameOffset));
    EXPECT_EQ(dir.path() + "/root/1/5_5.png", level.strays[1].path);
    EXPECT_EQ("1/5_5.png", level.strays[1].path.substr(level.strays[1].nameOffset));
}

TEST(NameReadBack, StraysKeptUpToTheLimitButAllCounted)
{
    // A copy, as the entries and levels are replaced. The expected strays of the row no longer
    // apply and are not used.
    Case c = kCases[0];
    c.entries = {"root/1/0_0.png"};
    // Ten more than are kept, so that the count and the length of the list have to differ.
    const std::size_t many = TileChecker::kStraysKept + 10;
    for (std::size_t i = 0; i < many; ++i)
        c.entries.push_back("root/1/s" + std::to_string(i) + ".png");
    c.checked = {1};
    TempDir dir;
    const Tree tree(dir, c);
    for (int jobs : {1, 4}) {
        const CheckReport listed = tree.check(c, CheckMethod::kList, jobs);
        EXPECT_EQ(many, listed.datasets[0].levels[0].numStrays);
        EXPECT_EQ(TileChecker::kStraysKept, listed.datasets[0].levels[0].strays.size());
        // With all strays kept, the same run provides the full list that the shortened one is
        // compared with.
        const CheckReport all = tree.check(c, CheckMethod::kList, jobs, true);
        EXPECT_EQ(many, all.datasets[0].levels[0].numStrays);
        EXPECT_EQ(many, all.datasets[0].levels[0].strays.size());
        // The ones kept are the first of them all.
        for (std::size_t i = 0; i < TileChecker::kStraysKept; ++i)
            EXPECT_EQ(all.datasets[0].levels[0].strays[i].path, listed.datasets[0].levels[0].strays[i].path);
    }
}

TEST(NameReadBack, LargeDirectoryInBlocksAsInOne)
{
    // Names enough for several blocks of the reader, taken by other threads.
    Case c = kCases[0];
    // Level 7 has 128 by 128 tiles. With every third column a row has 43 files, which makes 5504
    // tiles and 128 strays in one directory.
    c.levels = 8;
    c.checked = {7};
    c.entries.clear();
    for (int row = 0; row < 128; ++row) {
        for (int column = 0; column < 128; column += 3)
            c.entries.push_back("root/7/" + std::to_string(column) + "_" + std::to_string(row) + ".png");
        c.entries.push_back("root/7/stray-" + std::to_string(row) + ".png");
    }
    TempDir dir;
    const Tree tree(dir, c);
    const CheckReport byStatus = tree.check(c, CheckMethod::kStat, 1);
    const CheckReport one = tree.check(c, CheckMethod::kList, 1, true);
    ASSERT_EQ(128u, one.datasets[0].levels[0].numStrays);
    for (int jobs : {2, 8}) {
        const CheckReport many = tree.check(c, CheckMethod::kList, jobs, true);
        EXPECT_EQ(setBits(byStatus.datasets[0].levels[0].found), setBits(many.datasets[0].levels[0].found));
        ASSERT_EQ(one.datasets[0].levels[0].strays.size(), many.datasets[0].levels[0].strays.size());
        // Compared by position and without sorting: the order of the strays must not depend on
        // which thread took which block.
        for (std::size_t i = 0; i < one.datasets[0].levels[0].strays.size(); ++i)
            EXPECT_EQ(one.datasets[0].levels[0].strays[i].path, many.datasets[0].levels[0].strays[i].path);
    }
}

// A level whose found bits are set in several batches (the words of the
// next few loaded while one is set) and from several threads, the whole
// level checked and an area of it: each file found, where checked.
TEST(NameReadBack, LevelLargerThanTheCacheFindsEachFile)
{
    Case c = kCases[0];
    c.levels = 10;
    c.checked = {9};
    c.entries.clear();
    std::vector<std::pair<int, int>> files;
    for (int row = 0; row < 512; row += 5) {
        // The first column shifts with the row, so the files do not line up in the same columns:
        // row 0 starts at column 0, row 5 at column 5.
        for (int column = row % 7; column < 512; column += 41) {
            c.entries.push_back("root/9/" + std::to_string(column) + "_" + std::to_string(row) + ".png");
            files.emplace_back(column, row);
        }
    }
    TempDir dir;
    const Tree tree(dir, c);
    // The whole level first, then columns 100 to 400 and rows 3 to 300 of it.
    for (const TileRange& area : {TileRange{}, TileRange{100, 400, 3, 300}}) {
        c.area = area;
        std::vector<std::uint64_t> expected;
        for (const auto& file : files) {
            // The expected bits come from the files made, not from a second run. The file
            // 46_5.png, for example, is bit 5 * 512 + 46 = 2606, with or without an area.
            if (area.empty() || area.contains(file.first, file.second))
                expected.push_back(static_cast<std::uint64_t>(file.second) * 512 + file.first);
        }
        std::sort(expected.begin(), expected.end());
        for (int jobs : {1, 4})
            EXPECT_EQ(expected, setBits(tree.check(c, CheckMethod::kList, jobs).datasets[0].levels[0].found)) << jobs;
    }
}

TEST(NameReadBack, DirectoryRefusedLeavesTheLevelToNamesBuilt)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold for root";
    const Case& c = kCases[2];
    TempDir dir;
    const Tree tree(dir, c);
    // Takes away all access to the directory of row 3 on level 2, so its files can be neither
    // listed nor queried.
    ASSERT_EQ(0, chmod((dir.path() + "/root/2/3").c_str(), 0));
    const CheckReport byStatus = tree.check(c, CheckMethod::kStat, 1);
    const CheckReport listed = tree.check(c, CheckMethod::kList, 2);
    // The refusal concerns level 2 alone. Level 1, checked in the same run, still has its names
    // read back and its strays counted.
    EXPECT_TRUE(listed.datasets[0].levels[0].straysCounted);
    EXPECT_FALSE(listed.datasets[0].levels[1].straysCounted);
    for (std::size_t l = 0; l < 2; ++l) {
        EXPECT_EQ(setBits(byStatus.datasets[0].levels[l].found), setBits(listed.datasets[0].levels[l].found));
        EXPECT_EQ(byStatus.datasets[0].levels[l].numNotAccessible(), listed.datasets[0].levels[l].numNotAccessible());
    }
    // Level 2 has four columns, so the closed directory accounts for the four tiles of its row,
    // including those that have no file: they cannot be called missing.
    EXPECT_EQ(4u, listed.datasets[0].levels[1].numNotAccessible());
    // Access is given back, or the files in the directory could not be deleted afterwards.
    chmod((dir.path() + "/root/2/3").c_str(), 0755);
}

#endif

}  // namespace
