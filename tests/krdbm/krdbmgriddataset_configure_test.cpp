// preConfigure: records, coordinate systems, the dataset directory, the
// overlap between directory and tile paths, and every failure.
#include "gridrecords.h"
#include "krCoordConverter.h"
#include "krCoordSys.h"
#include "krTesting.h"
#include "krdbmdefs.h"
#include "lxCoverage.h"
#include "tempdir.h"
#include "testgriddataset.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using Notices = std::vector<std::pair<int, std::string>>;

// Lets a test hand the record a path with Windows separators while the expected notices keep
// forward slashes, so a match shows that the code under test converted them.
std::string backslashed(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Everything before the last slash: "/a/ter" gives "/a". A path with no slash comes back whole,
// because substr accepts npos as a length.
std::string parentOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

std::string preOverlap(const std::string& path)
{
    return "Pre-overlap path to dataset grid is (" + path + ")";
}

std::string postOverlap(const std::string& path)
{
    return "Post-overlap path to dataset grid is (" + path + ")";
}

// Each test gets a fresh record set and a dataset attached to it. A test changes the records first
// and then calls configure(), which leaves the result code to the caller and the messages in
// notices.
class GridDatasetConfigure : public ::testing::Test {
protected:
    GridDatasetConfigure() : dataset(records.grid())
    {
        // The defaults suit the overlap tests: the pattern starts with a folder name that a
        // directory can repeat. No volume, root path or coordinate system is set here, so each
        // test supplies the ones it needs.
        records.setName("grid");
        records.setPattern("Terrain/L$(LEVEL)/$(COL)_$(ROW).dds");
        records.addLevels(2);
    }

    // preConfigure, with the notices it gave.
    int configure()
    {
        // The capture lives for one call, and notices is cleared before the copy. A test that
        // configures twice therefore compares the second run's messages alone, in the order they
        // were given.
        zuTesting::NoticeCapture capture;
        const int result = dataset.preConfigure();
        notices.clear();
        for (const auto& notice : capture.notices())
            notices.emplace_back(notice.level, notice.text);
        return result;
    }

    // Must be declared before dataset: members are built in declaration order, and the dataset's
    // initialiser calls records.grid().
    GridRecords records;
    TestGridDataset dataset;
    Notices notices;
};

// Owns one reference to a named coordinate system for the length of a scope. Copying is deleted
// because a second holder would call unref() for a reference it never took.
class HeldCoordSys {
public:
    explicit HeldCoordSys(const char* name) : m_coordSys(new krCoordSys)
    {
        m_coordSys->ref();
        m_coordSys->setName(name);
    }
    ~HeldCoordSys() { m_coordSys->unref(); }
    HeldCoordSys(const HeldCoordSys&) = delete;
    HeldCoordSys& operator=(const HeldCoordSys&) = delete;
    krCoordSys* get() const { return m_coordSys; }

private:
    krCoordSys* m_coordSys;
};

// Uses its own dataset and capture, since configure() works on the fixture's dataset, which does
// have a grid record. The size is asserted before indexing so that a missing notice ends the test
// instead of reading past the end.
TEST_F(GridDatasetConfigure, WithoutGridRecordNothingHappens)
{
    TestGridDataset unattached;
    zuTesting::NoticeCapture capture;
    EXPECT_EQ(KR_FAILURE, unattached.preConfigure());
    ASSERT_EQ(1u, capture.notices().size());
    EXPECT_EQ(5, capture.notices()[0].level);
    EXPECT_EQ("Configure called on krGridDataset but lxDataset not assigned!", capture.notices()[0].text);
    EXPECT_FALSE(unattached.isConfigured());
    EXPECT_EQ(nullptr, unattached.getCoverage());
    EXPECT_EQ(nullptr, unattached.getDataCoordSys());
}

// Pins how far a run gets when the first system fails: the coverage is already assigned, but the
// grid system is not reached and the tile pattern is not parsed, hence zero filename strings.
TEST_F(GridDatasetConfigure, DataCoordSysThatCannotBeBuiltFails)
{
    TempDir dir;
    records.setVolume(dir.path().c_str());
    records.setDataCoordSys("EPSG:9999");
    records.setCoverage(0.0, 0.0, 1.0, 1.0, "EPSG:4326");
    HeldCoordSys before("before");
    dataset.setDataCoordSys(before.get());
    // Counted after "before" exists, so that system is in both counts and an equal result means
    // the failed one was released.
    const int systemsBefore = krTesting::getLiveCoordSystems();

    EXPECT_EQ(KR_FAILURE, configure());
    EXPECT_EQ((Notices{{5, "Unable to configure coordinate system EPSG:9999 for dataset grid"}}), notices);
    EXPECT_EQ(records.coverage(), dataset.getCoverage());
    // A failed build leaves the earlier data system in place, in the dataset and in its converter,
    // instead of clearing it to null.
    EXPECT_EQ(before.get(), dataset.getDataCoordSys());
    EXPECT_EQ(before.get(), dataset.getDataCoordConverter()->getCoordSys());
    EXPECT_EQ(nullptr, dataset.getGridCoordSys());
    EXPECT_EQ(systemsBefore, krTesting::getLiveCoordSystems());  // the new one is gone
    EXPECT_FALSE(dataset.isConfigured());
    EXPECT_EQ(0, dataset.getNumFilenameStrings());
}

// The data system is built and stored before the grid system is tried, and it is not rolled back
// when the second one fails. That is the one extra live system counted below.
TEST_F(GridDatasetConfigure, GridCoordSysThatCannotBeBuiltFailsAfterTheDataOne)
{
    TempDir dir;
    records.setVolume(dir.path().c_str());
    records.setDataCoordSys("EPSG:4326");
    records.setCoverage(0.0, 0.0, 1.0, 1.0, "no such system");
    const int systemsBefore = krTesting::getLiveCoordSystems();

    EXPECT_EQ(KR_FAILURE, configure());
    EXPECT_EQ((Notices{{5, "Unable to configure coordinate system no such system for dataset grid"}}), notices);
    ASSERT_NE(nullptr, dataset.getDataCoordSys());
    EXPECT_FALSE(dataset.getDataCoordSys()->isProjected());
    EXPECT_EQ(dataset.getDataCoordSys(), dataset.getDataCoordConverter()->getCoordSys());
    EXPECT_EQ(nullptr, dataset.getGridCoordSys());
    EXPECT_EQ(systemsBefore + 1, krTesting::getLiveCoordSystems());
    EXPECT_FALSE(dataset.isConfigured());
}

// With neither volume nor root path there is no directory to check. The run still succeeds and
// keeps both coordinate systems, but it stops before parsing the pattern, so a success result
// alone does not mean isConfigured() is true.
TEST_F(GridDatasetConfigure, EmptyDirectorySucceedsWithoutConfiguring)
{
    records.setDataCoordSys("EPSG:4326");
    records.setCoverage(0.0, 0.0, 1.0, 1.0, "EPSG:3857");
    EXPECT_EQ(KR_SUCCESS, configure());
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(dataset.isConfigured());
    EXPECT_EQ(0, dataset.getNumFilenameStrings());
    ASSERT_NE(nullptr, dataset.getGridCoordSys());
    EXPECT_TRUE(dataset.getGridCoordSys()->isProjected());
    EXPECT_NE(nullptr, dataset.getDataCoordSys());
    EXPECT_EQ(records.coverage(), dataset.getCoverage());
}

TEST_F(GridDatasetConfigure, MissingDirectoryFailsAfterParsing)
{
    TempDir dir;
    const std::string missing = dir.path() + "/missing";
    // The backslashes and the trailing separator are there to be normalised: the notices must show
    // the path with forward slashes and no slash at the end.
    records.setRootPath((backslashed(missing) + "\\").c_str());
    EXPECT_EQ(KR_FAILURE, configure());
    EXPECT_EQ((Notices{{2, preOverlap(missing)},
                       {5, "Path to Lattix dataset grid (" + missing +
                               ") does not exist on this machine -- files will not be found!"}}),
              notices);
    // The pattern is split into text and variables before the directory is checked: "Terrain/L",
    // LEVEL, "/", COL, "_", ROW and ".dds" make seven. The record itself keeps its original
    // spelling, since the write-back comes later.
    EXPECT_EQ(7, dataset.getNumFilenameStrings());
    EXPECT_EQ(backslashed(missing) + "\\", records.getRootPath());
    EXPECT_FALSE(dataset.isConfigured());
}

TEST_F(GridDatasetConfigure, OverlapWithTheTilePathsIsCut)
{
    // The record names the folder "terrain", and the pattern repeats it: the
    // tiles lie in <folder>/Terrain/...
    TempDir dir;
    // The first lookup goes to <dir>/terrain/Terrain/L0/0_0.dds, which does not exist whether or
    // not the file system distinguishes case. The folder name "terrain" then matches the start of
    // "Terrain/L0/0_0.dds" with case ignored, so the last component is dropped and <dir> remains.
    const std::string terrain = dir.makeDir("terrain");
    dir.makeFile("Terrain/L0/0_0.dds");
    records.setRootPath((backslashed(terrain) + "\\").c_str());

    EXPECT_EQ(KR_SUCCESS, configure());
    EXPECT_EQ((Notices{{2, preOverlap(terrain)},
                       {3, "File " + terrain + "/Terrain/L0/0_0.dds not found"},
                       {2, postOverlap(dir.path())}}),
              notices);
    EXPECT_EQ(dir.path(), records.getRootPath());
    EXPECT_TRUE(dataset.isConfigured());

    // The tiles now resolve under the shortened directory.
    char out[1024];
    EXPECT_EQ(KR_SUCCESS, dataset.getFilename(0, 0, 0, out));
    EXPECT_EQ(dir.path() + "/Terrain/L0/0_0.dds", out);

    // A second run starts from the written path and finds nothing to cut.
    EXPECT_EQ(KR_SUCCESS, configure());
    EXPECT_EQ((Notices{{2, preOverlap(dir.path())}, {2, postOverlap(dir.path())}}), notices);
    EXPECT_EQ(dir.path(), records.getRootPath());
}

// The folder is named "ter", and "terrain/L0/0_0.dds" begins with those three letters. That is
// enough for the cut, although "ter" is not a whole component of the tile path. The tile's
// presence under the uncut directory does not prevent it.
TEST_F(GridDatasetConfigure, OverlapIsAPrefixTestOnly)
{
    TempDir dir("ter");
    dir.makeFile("terrain/L0/0_0.dds");
    records.setPattern("terrain/L$(LEVEL)/$(COL)_$(ROW).dds");
    records.setRootPath(dir.path().c_str());
    EXPECT_EQ(KR_SUCCESS, configure());
    EXPECT_EQ(parentOf(dir.path()), records.getRootPath());
}

TEST_F(GridDatasetConfigure, OverlapCutKeepsTheRoot)
{
    // The directory "/<first component>" and a pattern that repeats that
    // component: the cut leaves "/", not an empty directory that would make
    // the tiles be looked for in the working folder.
    TempDir dir;
    const std::string& path = dir.path();  // absolute, under Wine too
    // Finds the end of the first component. For "/tmp/abc" this is 4, so the root path becomes
    // "/tmp" and the pattern "tmp/abc/L$(LEVEL).dds". Cutting "tmp" would leave nothing before the
    // slash.
    const std::size_t second = path.find('/', 1);
    ASSERT_EQ('/', path[0]);
    ASSERT_NE(std::string::npos, second);
    dir.makeFile("L0.dds");
    records.setRootPath(path.substr(0, second).c_str());
    records.setPattern((path.substr(1) + "/L$(LEVEL).dds").c_str());

    EXPECT_EQ(KR_SUCCESS, configure());
    EXPECT_EQ(postOverlap("/"), notices.back().second);
    EXPECT_STREQ("/", records.getRootPath());
    char out[1024];
    EXPECT_EQ(KR_SUCCESS, dataset.getFilename(0, 0, 0, out));
    // Also checks the join: a directory of "/" must not add a second slash in front of the
    // pattern's text.
    EXPECT_EQ(path + "/L0.dds", out);

    // A second run starts from "/" and keeps it.
    EXPECT_EQ(KR_SUCCESS, configure());
    // Removing the trailing slash must spare a path that is nothing but a slash, or this run would
    // start from an empty directory.
    EXPECT_EQ(preOverlap("/"), notices.front().second);
    EXPECT_STREQ("/", records.getRootPath());

#if defined(_WIN32)
    // A drive keeps its "/": "C:" alone would be the drive's working folder.
    records.setRootPath("C:\\windows");
    records.setPattern("Windows/L$(LEVEL).dds");
    EXPECT_EQ(KR_SUCCESS, configure());
    EXPECT_STREQ("C:/", records.getRootPath());
#endif
}

// The tile is missing, yet that gives just a level 3 notice and the run succeeds. The write-back
// does not depend on a cut: the record ends up with the normalised spelling in any case.
TEST_F(GridDatasetConfigure, NormalisedDirectoryIsWrittenBackWhenNothingOverlaps)
{
    TempDir dir;
    records.setPattern("x$(LEVEL).dds");
    records.setRootPath((backslashed(dir.path()) + "\\").c_str());
    EXPECT_EQ(KR_SUCCESS, configure());
    EXPECT_EQ((Notices{{2, preOverlap(dir.path())},
                       {3, "File " + dir.path() + "/x0.dds not found"},
                       {2, postOverlap(dir.path())}}),
              notices);
    EXPECT_EQ(dir.path(), records.getRootPath());
    EXPECT_TRUE(dataset.isConfigured());
}

// One slash is removed before the first notice and another by the overlap step, so "dir//" is
// reported as "dir/" and then as "dir". The notice between them is the missing tile, which is why
// the last one is at index 2.
TEST_F(GridDatasetConfigure, TwoTrailingSlashesLoseOneEachStep)
{
    TempDir dir;
    records.setPattern("x$(LEVEL).dds");
    records.setRootPath((dir.path() + "//").c_str());
    EXPECT_EQ(KR_SUCCESS, configure());
    ASSERT_EQ(3u, notices.size());
    EXPECT_EQ(preOverlap(dir.path() + "/"), notices[0].second);
    EXPECT_EQ(postOverlap(dir.path()), notices[2].second);
    EXPECT_EQ(dir.path(), records.getRootPath());
}

// "." always exists but has no slash that could separate a last component from a parent, so it is
// written back as it was.
TEST_F(GridDatasetConfigure, DirectoryWithoutSlashIsNeverCut)
{
    records.setPattern("x$(LEVEL).dds");
    records.setRootPath(".");
    EXPECT_EQ(KR_SUCCESS, configure());
    EXPECT_EQ(postOverlap("."), notices.back().second);
    EXPECT_STREQ(".", records.getRootPath());
}

// Volume and root path together name the temporary folder, and its name does match the start of
// the pattern. With a volume set the run ends after the first notice: no tile lookup, no cut, and
// the record keeps its backslashes, but the dataset counts as configured.
TEST_F(GridDatasetConfigure, VolumeStopsTheOverlapStep)
{
    TempDir dir("terrain");
    dir.makeFile("Terrain/L0/0_0.dds");
    records.setVolume(parentOf(dir.path()).c_str());
    records.setRootPath("\\terrain\\");
    EXPECT_EQ(KR_SUCCESS, configure());
    EXPECT_EQ((Notices{{2, preOverlap(dir.path())}}), notices);
    EXPECT_STREQ("\\terrain\\", records.getRootPath());
    EXPECT_TRUE(dataset.isConfigured());
}

// The folder name matches the pattern here too, but the tile resolves to <dir>/other/Terrain/...,
// which does not lie under the root path, so there is no overlap to remove. As the tile was found,
// no level 3 notice appears.
TEST_F(GridDatasetConfigure, TileFoundInASearchDirectoryCutsNothing)
{
    TempDir dir;
    const std::string terrain = dir.makeDir("terrain");
    dir.makeFile("other/Terrain/L0/0_0.dds");
    records.setSearchDirectory(0, (dir.path() + "/other").c_str());
    records.setRootPath(terrain.c_str());
    EXPECT_EQ(KR_SUCCESS, configure());
    EXPECT_EQ((Notices{{2, preOverlap(terrain)}, {2, postOverlap(terrain)}}), notices);
    EXPECT_EQ(terrain, records.getRootPath());
}

// The names would overlap here as well. Without a path from the lookup there is nothing to
// compare, so the directory stays as it is, and the failed lookup neither gives a notice nor fails
// the run.
TEST_F(GridDatasetConfigure, ProbeWithoutPathCutsNothing)
{
    TempDir dir("terrain");
    dir.makeFile("Terrain/L0/0_0.dds");
    records.setRootPath(dir.path().c_str());
    records.removeLevelList();  // getFilename fails before writing the buffer
    EXPECT_EQ(KR_SUCCESS, configure());
    EXPECT_EQ((Notices{{2, preOverlap(dir.path())}, {2, postOverlap(dir.path())}}), notices);
    EXPECT_EQ(dir.path(), records.getRootPath());
}

// A live system is found by its name, and "site grid" serves both the data and the grid role. The
// unchanged live count shows that the same object is shared rather than built again.
TEST_F(GridDatasetConfigure, KnownCoordSysIsUsedAndNoneIsBuilt)
{
    TempDir dir;
    HeldCoordSys known("site grid");
    records.setVolume(dir.path().c_str());
    records.setDataCoordSys("site grid");
    records.setCoverage(0.0, 0.0, 1.0, 1.0, "site grid");
    const int systemsBefore = krTesting::getLiveCoordSystems();
    EXPECT_EQ(KR_SUCCESS, configure());
    EXPECT_EQ(known.get(), dataset.getDataCoordSys());
    EXPECT_EQ(known.get(), dataset.getGridCoordSys());
    EXPECT_EQ(known.get(), dataset.getGridCoordConverter()->getCoordSys());
    EXPECT_EQ(systemsBefore, krTesting::getLiveCoordSystems());
}

// Absent records overwrite what was set by hand: both systems and both converters go back to null.
// The remaining count of 1 is the holder's own reference, so the dataset has given up any it had
// taken.
TEST_F(GridDatasetConfigure, MissingCoordSysRecordsGiveNoSystems)
{
    TempDir dir;
    HeldCoordSys earlier("earlier");
    records.setVolume(dir.path().c_str());
    // Without the fifth argument the coverage names no coordinate system.
    records.setCoverage(0.0, 0.0, 1.0, 1.0);
    dataset.setDataCoordSys(earlier.get());
    dataset.setGridCoordSys(earlier.get());
    EXPECT_EQ(KR_SUCCESS, configure());
    EXPECT_EQ(nullptr, dataset.getDataCoordSys());
    EXPECT_EQ(nullptr, dataset.getGridCoordSys());
    EXPECT_EQ(nullptr, dataset.getDataCoordConverter()->getCoordSys());
    EXPECT_EQ(nullptr, dataset.getGridCoordConverter()->getCoordSys());
    EXPECT_EQ(1, earlier.get()->getRef());
    EXPECT_TRUE(dataset.isConfigured());
}

TEST_F(GridDatasetConfigure, RecordsThatLeaveThingsOut)
{
    TempDir dir;
    records.setVolume(dir.path().c_str());
    records.setDataCoordSys("EPSG:4326");

    // A layout without a coverage: no grid system, configuration succeeds.
    EXPECT_EQ(KR_SUCCESS, configure());
    EXPECT_EQ(nullptr, dataset.getCoverage());
    EXPECT_EQ(nullptr, dataset.getGridCoordSys());

    // A grid record without a layout: no level list, so no tile resolves.
    records.removeLayout();
    EXPECT_EQ(KR_SUCCESS, configure());
    EXPECT_EQ(nullptr, dataset.getCoverage());
    // The preset text shows that a failed lookup leaves the caller's buffer alone, so callers must
    // test the result before reading it.
    char out[1024] = "untouched";
    EXPECT_EQ(KR_FAILURE, dataset.getFilename(0, 0, 0, out));
    EXPECT_STREQ("untouched", out);
}

// A null name is printed as empty text, which leaves two spaces in a row in the first message and
// two before the bracket in the second.
TEST_F(GridDatasetConfigure, RecordWithoutNameAppearsAsEmptyText)
{
    records.setName(nullptr);
    records.setRootPath("/no/such/folder/for/krdbm");
    EXPECT_EQ(KR_FAILURE, configure());
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ("Pre-overlap path to dataset  is (/no/such/folder/for/krdbm)", notices[0].second);
    EXPECT_EQ("Path to Lattix dataset  (/no/such/folder/for/krdbm) does not exist on this machine -- "
              "files will not be found!",
              notices[1].second);
}

TEST_F(GridDatasetConfigure, TooLongDirectoryIsRefused)
{
    // The shortest length that is refused: 1023 characters plus the terminating zero fill a
    // 1024-byte buffer. The check comes before the first path notice and before parsing, so there
    // is one message and no filename strings.
    const std::string longPath(1024, 'a');
    records.setRootPath(longPath.c_str());
    EXPECT_EQ(KR_FAILURE, configure());
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(5, notices[0].first);
    EXPECT_EQ("Path to dataset grid is too long (1024 characters, at most 1023)", notices[0].second);
    EXPECT_EQ(0, dataset.getNumFilenameStrings());
}

TEST_F(GridDatasetConfigure, ConfiguredStaysTrueAfterALaterFailure)
{
    {
        // The inner scope removes the folder when it ends, while the record goes on naming it. The
        // second run therefore fails on the missing directory, and the flag from the first run is
        // not reset.
        TempDir dir;
        records.setVolume(dir.path().c_str());
        ASSERT_EQ(KR_SUCCESS, configure());
        ASSERT_TRUE(dataset.isConfigured());
    }
    EXPECT_EQ(KR_FAILURE, configure());  // the folder is gone
    EXPECT_TRUE(dataset.isConfigured());
}

}  // namespace
