/*
 * Loads record files, and once text from memory, through lxRecordFile, and checks the objects that
 * come out or the error that is given instead. A test writes its text into a fresh folder with
 * write() and passes the path to the loader. Many inputs are kGoodFile with one piece swapped by
 * replaced(), so that a single fault is tested at a time. Failures go through loadError(), and
 * counters from zuTesting, read before and after, show whether a failed load gave back what it
 * took. A loaded file starts with one hold, which the test ends with unref().
 */
#include "lxRecordFile.h"
#include "lxCoordSys.h"
#include "lxCoverage.h"
#include "lxDatabase.h"
#include "lxGridDataset.h"
#include "lxLayout.h"
#include "lxLevel.h"
#include "lxLevelList.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Two datasets: the first with every field and per-level entries, the second
// on a volume with the compact level form and the optional fields left out;
// and the "$schema" an editor reads.
const char* const kGoodFile = R"json({
  // comments are allowed
  "database": "demo",
  "datasets": [
    {
      "name": "elevation",
      "title": "Elevation",
      "rootPath": "tiles/elevation",
      "searchDirectories": ["patches", "/abs/search"],
      "fileFormat": "dds",
      "pattern": "elevation/$(LEVELNAME)/$(ROW)_$(COL).$(FILEFORMAT)",
      "coordSys": "EPSG:4326",
      "firstLevel": 2,
      "levels": [
        {"name": "coarse", "columns": 2, "rows": 1},
        {"name": "fine", "columns": 4, "rows": 3}
      ],
      "coverage": {"origin": [-180, -90], "extent": [360, 180], "coordSys": "EPSG:4326"},
      "dataExtent": {"origin": [10, -20], "extent": [45, 35.5]}
    },
    {
      "name": "imagery",
      "volume": "E:",
      "rootPath": "\\imagery",
      "pattern": "$(LEVEL)/$(COL)/$(ROW).png",
      "levels": {"count": 3, "columns": 1, "rows": 5, "namePrefix": "z"},
      "coverage": {"origin": [0, 0], "extent": [1.5, 2.5]}
    }
  ],
  "$schema": "/usr/share/krdbm/schemas/record.schema.json"
})json";

// A fresh folder per test under the test run's temporary directory.
class lxRecordFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* base = std::getenv("KRDBM_TEST_TMPDIR");
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name together make the folder, so tests do not meet in each other's
        // files.
        m_dir = fs::path(base ? base : fs::temp_directory_path().string()) / "lxRecordFile" /
                (std::string(info->test_suite_name()) + "." + info->name());
        // Removes what an interrupted run may have left, since TearDown() did not get to run
        // there.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The temporary stream closes before the path is returned, so a caller can load the file at
    // once. The returned string is also what the error text must begin with, as the loader is
    // given the same one.
    std::string write(const std::string& text, const char* name = "records.json") const
    {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.generic_string();
    }

    // Loads a file that must fail; returns the error text.
    std::string loadError(const std::string& path) const
    {
        char error[512];
        // Filled with a byte other than zero, so that an error text the loader did not end shows
        // up below instead of being ended by chance.
        std::memset(error, 'x', sizeof error);
        lxRecordFile* file = lxRecordFile::load(path.c_str(), error, sizeof error);
        EXPECT_EQ(nullptr, file);
        // Releases a file that loaded against expectation, so that the leak counts of the calling
        // test stay meaningful.
        if (file)
            file->unref();
        // Looks for the terminator within the buffer before the text is turned into a string,
        // which reads up to it.
        EXPECT_NE(nullptr, std::memchr(error, '\0', sizeof error));
        return error;
    }

    fs::path m_dir;
};

// Swaps the one place where `from` occurs. A text found nowhere or twice fails the test, since the
// case would then load the good file or change the wrong dataset. That is why some callers pass
// more than the value: "coordSys": "EPSG:4326" occurs twice in kGoodFile, but is followed by a
// comma just once.
std::string replaced(std::string text, const char* from, const char* to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    EXPECT_EQ(std::string::npos, text.find(from, at + 1)) << "not unique: " << from;
    // The expectation above reports a missing text but does not stop the function, and replace()
    // at npos would throw.
    if (at != std::string::npos)
        text.replace(at, std::strlen(from), to);
    return text;
}

TEST_F(lxRecordFileTest, ReadsEveryFieldOfAFullFile)
{
    // These folders are for the comparisons below, as fs::equivalent() needs paths that exist. The
    // loader does not ask for them: other tests load the same records without making them.
    fs::create_directories(m_dir / "tiles" / "elevation");
    fs::create_directories(m_dir / "patches");
    // A record file named relative to the working directory still gives
    // absolute directories.
    const std::string path = fs::relative(write(kGoodFile)).generic_string();
    // Starts with some text to show that a successful load empties the buffer, so an old message
    // cannot be taken for a new one.
    char error[256] = "untouched";
    lxRecordFile* file = lxRecordFile::load(path.c_str(), error, sizeof error);
    ASSERT_NE(nullptr, file) << error;
    EXPECT_STREQ("", error);

    ASSERT_NE(nullptr, file->getDatabase());
    EXPECT_STREQ("demo", file->getDatabase()->getName());
    ASSERT_EQ(2, file->getNumGridDatasets());
    EXPECT_EQ(nullptr, file->getGridDataset(-1));
    EXPECT_EQ(nullptr, file->getGridDataset(2));
    // Looking up by name gives the same object as the index. Case counts, and a null name finds
    // nothing.
    EXPECT_EQ(file->getGridDataset(1), file->findGridDataset("imagery"));
    EXPECT_EQ(nullptr, file->findGridDataset("Imagery"));
    EXPECT_EQ(nullptr, file->findGridDataset(nullptr));

    const lxGridDataset* grid = file->findGridDataset("elevation");
    ASSERT_EQ(file->getGridDataset(0), grid);
    EXPECT_STREQ("elevation", grid->getName());
    EXPECT_STREQ("elevation", grid->datasetName().c_str());
    EXPECT_STREQ("Elevation", grid->datasetTitle().c_str());
    EXPECT_STREQ("", grid->volume().c_str());
    const fs::path rootPath = grid->rootPath().c_str();
    EXPECT_TRUE(rootPath.is_absolute()) << rootPath;
    // Compares the folders and not the strings, as the same folder can be spelled in more than one
    // way, for instance through a symbolic link.
    EXPECT_TRUE(fs::equivalent(m_dir / "tiles" / "elevation", rootPath)) << rootPath;
    // A relative search directory is taken from the record file's folder and an absolute one stays
    // as it is. A slot the record does not fill holds an empty string.
    EXPECT_TRUE(fs::equivalent(m_dir / "patches", grid->searchDirectory(0).c_str()));
    EXPECT_STREQ("/abs/search", grid->searchDirectory(1).c_str());
    EXPECT_STREQ("", grid->searchDirectory(2).c_str());
    EXPECT_STREQ("dds", grid->fileFormat().c_str());
    ASSERT_NE(nullptr, grid->getCoordSys());
    EXPECT_STREQ("EPSG:4326", grid->getCoordSys()->getName());

    const lxLayout* layout = grid->getLayout();
    ASSERT_NE(nullptr, layout);
    EXPECT_STREQ("elevation/$(LEVELNAME)/$(ROW)_$(COL).$(FILEFORMAT)", layout->filenamePattern().c_str());
    const lxLevelList* levels = layout->getLevelList();
    ASSERT_NE(nullptr, levels);
    ASSERT_EQ(2, levels->getNumLevels());
    EXPECT_STREQ("coarse", levels->getLevel(0)->getName());
    EXPECT_STREQ("fine", levels->getLevel(1)->getName());
    // "firstLevel" is 2 and two levels are listed, so the grid's levels are numbered 2 and 3.
    EXPECT_EQ(2, grid->getFirstLevel());
    EXPECT_EQ(3, grid->getLastLevel());
    int rows = 0;
    int columns = 0;
    // Takes the level's number, not its index in the list: level 3 is the entry at index 1,
    // "fine", with 4 columns and 3 rows. The different counts would show rows and columns swapped.
    ASSERT_EQ(1, grid->getLevelDimensions(3, &rows, &columns));
    EXPECT_EQ(3, rows);
    EXPECT_EQ(4, columns);
    ASSERT_EQ(1, grid->getLevelDimensions(2, &rows, &columns));
    EXPECT_EQ(1, rows);
    EXPECT_EQ(2, columns);

    const lxCoverage* coverage = layout->getCoverage();
    ASSERT_NE(nullptr, coverage);
    // Exact comparison is right here, because these whole numbers and the 35.5 below have exact
    // binary forms.
    EXPECT_EQ(-180.0, coverage->getOriginX());
    EXPECT_EQ(-90.0, coverage->getOriginY());
    EXPECT_EQ(360.0, coverage->getExtentX());
    EXPECT_EQ(180.0, coverage->getExtentY());
    ASSERT_NE(nullptr, coverage->getCoordSys());
    EXPECT_STREQ("EPSG:4326", coverage->getCoordSys()->getName());

    lxDataExtent dataExtent{0, 0, 0, 0};
    ASSERT_TRUE(file->getDataExtent(0, &dataExtent));
    EXPECT_EQ(10.0, dataExtent.originX);
    EXPECT_EQ(-20.0, dataExtent.originY);
    EXPECT_EQ(45.0, dataExtent.extentX);
    EXPECT_EQ(35.5, dataExtent.extentY);
    // A grid without one, and indices out of range, leave it as it was.
    dataExtent.originX = 99.0;
    // The second dataset gives no "dataExtent", so there is nothing to copy even though its index
    // is valid.
    EXPECT_FALSE(file->getDataExtent(1, &dataExtent));
    EXPECT_FALSE(file->getDataExtent(-1, &dataExtent));
    EXPECT_FALSE(file->getDataExtent(2, &dataExtent));
    EXPECT_EQ(99.0, dataExtent.originX);

    // On a volume the root path is the volume's, not the record file's.
    const lxGridDataset* imagery = file->getGridDataset(1);
    EXPECT_STREQ("E:", imagery->volume().c_str());
    // JSON turns the two backslashes in the file into one, and so does this literal. The path is
    // not joined to the record file's folder as the other dataset's is.
    EXPECT_STREQ("\\imagery", imagery->rootPath().c_str());
    EXPECT_STREQ("", imagery->datasetTitle().c_str());
    EXPECT_STREQ("", imagery->fileFormat().c_str());
    for (int i = 0; i < lxGridDataset::kNumSearchDirectories; ++i)
        EXPECT_STREQ("", imagery->searchDirectory(i).c_str());
    // Without a "coordSys" field the grid and its coverage have none: a null pointer, not an
    // object with an empty name.
    EXPECT_EQ(nullptr, imagery->getCoordSys());
    EXPECT_EQ(nullptr, imagery->getLayout()->getCoverage()->getCoordSys());
    EXPECT_EQ(1.5, imagery->getLayout()->getCoverage()->getExtentX());

    file->unref();
}

// The compact form gives the counts of the first level; each further level has twice as many
// columns and rows. From 1 by 5 and a count of 3 come columns 1, 2, 4 and rows 5, 10, 20. A
// level's name is the prefix and its number, which starts at the first level and not at 0: with a
// first level of 7 and no prefix given, the names run from L7 to L10. An empty prefix leaves just
// the number.
TEST_F(lxRecordFileTest, CompactLevelsDoubleTheFirstLevelsCounts)
{
    struct Case {
        const char* levels;
        int firstLevel;
        // Has room for the longest case. The entries past numLevels are null or 0 and are not
        // compared.
        const char* names[4];
        int columns[4];
        int rows[4];
        int numLevels;
    };
    // In the last case 1073741823 doubles to 2147483646, one below the largest int. A first count
    // one higher would give 2147483648, which no longer fits.
    const Case cases[] = {
        {R"({"count": 3, "columns": 1, "rows": 5, "namePrefix": "z"})", 0, {"z0", "z1", "z2"}, {1, 2, 4}, {5, 10, 20}, 3},
        {R"({"count": 4, "columns": 2, "rows": 0})", 7, {"L7", "L8", "L9", "L10"}, {2, 4, 8, 16}, {0, 0, 0, 0}, 4},
        {R"({"count": 1, "columns": 3, "rows": 3, "namePrefix": ""})", 5, {"5"}, {3}, {3}, 1},
        // The largest pyramid whose counts still fit.
        {R"({"count": 2, "columns": 1073741823, "rows": 1})", 0, {"L0", "L1"}, {1073741823, 2147483646}, {1, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        std::string text = replaced(kGoodFile, R"({"count": 3, "columns": 1, "rows": 5, "namePrefix": "z"})", c.levels);
        // The second dataset has no "firstLevel", so the field takes the place of its "volume"
        // line, which is optional and occurs once in the file. The temporary string lives until
        // the call has returned.
        text = replaced(text, R"("volume": "E:",)",
                        ("\"firstLevel\": " + std::to_string(c.firstLevel) + ",").c_str());
        char error[256] = "";
        lxRecordFile* file = lxRecordFile::load(write(text).c_str(), error, sizeof error);
        ASSERT_NE(nullptr, file) << error;
        const lxGridDataset* grid = file->getGridDataset(1);
        EXPECT_EQ(c.firstLevel, grid->getFirstLevel());
        const lxLevelList* levels = grid->getLayout()->getLevelList();
        // Stops the test on a wrong count, as the loop below would otherwise use levels that are
        // not there.
        ASSERT_EQ(c.numLevels, levels->getNumLevels());
        for (int i = 0; i < c.numLevels; ++i) {
            EXPECT_STREQ(c.names[i], levels->getLevel(i)->getName());
            EXPECT_EQ(c.columns[i], levels->getLevel(i)->getColumns());
            EXPECT_EQ(c.rows[i], levels->getLevel(i)->getRows());
        }
        file->unref();
    }
}

// Counts of 0 stay 0 through all 64 levels (they were shifted by up to 63,
// which UndefinedBehaviorSanitizer reports).
TEST_F(lxRecordFileTest, CompactLevelsOfNoTilesReachTheLastLevel)
{
    const std::string text = replaced(kGoodFile, R"({"count": 3, "columns": 1, "rows": 5, "namePrefix": "z"})",
                                      R"({"count": 64, "columns": 0, "rows": 0})");
    char error[256] = "";
    lxRecordFile* file = lxRecordFile::load(write(text).c_str(), error, sizeof error);
    ASSERT_NE(nullptr, file) << error;
    const lxLevelList* levels = file->getGridDataset(1)->getLayout()->getLevelList();
    ASSERT_EQ(64, levels->getNumLevels());
    // This dataset gives no first level, so numbering starts at 0 and the 64th level is L63.
    EXPECT_STREQ("L63", levels->getLevel(63)->getName());
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(0, levels->getLevel(i)->getColumns()) << i;
        EXPECT_EQ(0, levels->getLevel(i)->getRows()) << i;
    }
    file->unref();
}

// Makes one fault at a time and checks that the error names the file, then the field's full path,
// then the reason, on one line. Indices in the path count from 0, so datasets[1] is the second
// dataset. After each failure the counts of live objects and memory must be back where they were.
TEST_F(lxRecordFileTest, ABadFieldIsNamedByItsPathAndNothingIsLeftBehind)
{
    struct Case {
        // Text to replace must occur exactly once in the good file, as replaced() requires.
        const char* from;  // text of the good file to replace; null: `to` is the whole file
        const char* to;
        const char* path;  // the field path the error must name ("" for the file itself)
        const char* message;
    };
    // Some limits worked out: with a count of 30, the 5 rows would double 29 times to 2684354560,
    // above the largest int 2147483647, while the single column would still fit. A first level of
    // 2147483647 with two levels would end one past that limit. 4294967296 is 2 to the 32nd and
    // would become 0 if cut to 32 bits. The coverage runs from -180 over 360 to 180, so data
    // starting at 180 shares just its edge.
    const Case cases[] = {
        {R"("columns": 4, "rows": 3)", R"("columns": 4, "rows": -3)", "datasets[0].levels[1].rows",
         "must not be negative, got -3"},
        {R"("columns": 1, "rows": 5)", R"("columns": -1, "rows": 5)", "datasets[1].levels.columns",
         "must not be negative, got -1"},
        {R"("pattern": "$(LEVEL)/$(COL)/$(ROW).png",)", "", "datasets[1].pattern", "missing"},
        {R"("name": "fine", )", "", "datasets[0].levels[1].name", "missing"},
        {R"("database": "demo",)", "", "database", "missing"},
        {R"("$schema": "/usr/share/krdbm/schemas/record.schema.json")", R"("$schema": 5)", "$schema",
         "must be a string, not an integer"},
        {R"("title": "Elevation")", R"("title": 7)", "datasets[0].title", "must be a string, not an integer"},
        {R"("rootPath": "tiles/elevation")", R"("rootPath": null)", "datasets[0].rootPath",
         "must be a string, not null"},
        {R"("columns": 2, "rows": 1)", R"("columns": 2.5, "rows": 1)", "datasets[0].levels[0].columns",
         "must be a whole number, got 2.5"},
        {R"("columns": 2, "rows": 1)", R"("columns": 4294967296, "rows": 1)", "datasets[0].levels[0].columns",
         "is out of range, got 4294967296"},
        {R"("fileFormat")", R"("fileformat")", "datasets[0].fileformat", "unknown field"},
        {R"("count": 3)", R"("count": 65)", "datasets[1].levels.count", "must be 1 to 64, got 65"},
        {R"("count": 3)", R"("count": 0)", "datasets[1].levels.count", "must be 1 to 64, got 0"},
        {R"("count": 3)", R"("count": 30)", "datasets[1].levels.count",
         "too many levels: 5 tiles along a side of the first level, doubled 29 times"},
        {R"("firstLevel": 2)", R"("firstLevel": -1)", "datasets[0].firstLevel", "must not be negative"},
        {R"("firstLevel": 2)", R"("firstLevel": 2147483647)", "datasets[0].levels",
         "the last level would lie beyond 2147483647"},
        {R"(["patches", "/abs/search"])", R"(["a", "b", "c", "d"])", "datasets[0].searchDirectories",
         "holds at most 3 directories, got 4"},
        {R"(["patches", "/abs/search"])", R"(["patches", 5])", "datasets[0].searchDirectories[1]",
         "must be a string, not an integer"},
        {R"("extent": [1.5, 2.5])", R"("extent": [1.5])", "datasets[1].coverage.extent",
         "must hold two numbers, [x, y], got 1"},
        {R"("extent": [1.5, 2.5])", R"("extent": [1.5, 0])", "datasets[1].coverage.extent[1]",
         "must be greater than 0"},
        {R"("origin": [0, 0])", R"("origin": [0, "0"])", "datasets[1].coverage.origin[1]",
         "must be a number, not a string"},
        {R"("coverage": {"origin": [0, 0], "extent": [1.5, 2.5]})", R"("coverage": [])",
         "datasets[1].coverage", "must be an object, not an array"},
        {R"("extent": [45, 35.5])", R"("extent": [45, -1])", "datasets[0].dataExtent.extent[1]",
         "must be greater than 0, got -1"},
        {R"("origin": [10, -20], )", "", "datasets[0].dataExtent.origin", "missing"},
        {R"("extent": [45, 35.5]})", R"("extent": [45, 35.5], "coordSys": "EPSG:4326"})",
         "datasets[0].dataExtent.coordSys", "unknown field"},
        {R"("dataExtent": {"origin": [10, -20], "extent": [45, 35.5]})", R"("dataExtent": [10, -20, 45, 35.5])",
         "datasets[0].dataExtent", "must be an object, not an array"},
        // Only touching the coverage's east edge: no tile holds data.
        {R"("origin": [10, -20])", R"("origin": [180, -20])", "datasets[0].dataExtent",
         "lies outside the coverage (origin (-180, -90), extent (360, 180))"},
        {R"("name": "imagery")", R"("name": "elevation")", "datasets[1].name",
         "\"elevation\" is already the name of datasets[0]"},
        {R"("name": "imagery")", R"("name": "")", "datasets[1].name", "must not be empty"},
        {R"("coordSys": "EPSG:4326",)", R"("coordSys": "",)", "datasets[0].coordSys", "must not be empty"},
        {R"("levels": {"count": 3, "columns": 1, "rows": 5, "namePrefix": "z"})", R"("levels": [])",
         "datasets[1].levels", "must list 1 to 64 levels, got 0"},
        {R"("levels": {"count": 3, "columns": 1, "rows": 5, "namePrefix": "z"})", R"("levels": 5)",
         "datasets[1].levels", "must be an array of levels or an object"},
        {nullptr, R"([1, 2])", "", "must hold a JSON object, not an array"},
        {nullptr, R"({"database": "d", "datasets": {}})", "datasets", "must be an array, not an object"},
        {nullptr, R"({"database": "d", "datasets": []})", "datasets", "must list at least one dataset"},
        {nullptr, R"({"database": "d", "datasets": [3]})", "datasets[0]", "must be an object, not an integer"},
    };
    // Read once before the loop, so each case is held to the same starting point and a leak in one
    // cannot become the baseline of the next.
    const int liveObjects = zuTesting::getLiveMemBaseObjects();
    const int liveBlocks = zuTesting::getLiveRawBlocks();
    const int liveTracked = zuTesting::getLiveTrackedAllocations();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + ": " + c.to);
        // Without `from` the case's own text is the whole file, for faults in the outer structure
        // that a swap in the good file would not show.
        const std::string path = write(c.from ? replaced(kGoodFile, c.from, c.to) : std::string(c.to));
        const std::string error = loadError(path);
        // A fault in the file as a whole has no field path, so the message follows the file's name
        // directly.
        const std::string prefix = path + ": " + (*c.path ? std::string(c.path) + ": " : "");
        // rfind() from position 0 can match only at the start, so this asks whether the error
        // begins with the prefix.
        EXPECT_EQ(0u, error.rfind(prefix, 0)) << error;
        // Looks for the message anywhere in the text, as some cases give just part of it, without
        // the value that was found.
        EXPECT_NE(std::string::npos, error.find(c.message)) << error;
        EXPECT_EQ(std::string::npos, error.find('\n')) << error;
        EXPECT_EQ(liveObjects, zuTesting::getLiveMemBaseObjects());
        EXPECT_EQ(liveBlocks, zuTesting::getLiveRawBlocks());
        EXPECT_EQ(liveTracked, zuTesting::getLiveTrackedAllocations());
    }
}

TEST_F(lxRecordFileTest, UnreadableFilesAndBadJsonNameTheFile)
{
    const std::string missing = (m_dir / "missing.json").generic_string();
    const std::string error = loadError(missing);
    // The 24 characters after the path are the fixed words up to and including the bracket. What
    // follows in the brackets is not compared.
    EXPECT_EQ(missing + ": cannot open the file (", error.substr(0, missing.size() + 24)) << error;

    const std::string broken = write(replaced(kGoodFile, R"("title": "Elevation",)", R"("title": "Elevation")"));
    const std::string parseError = loadError(broken);
    EXPECT_EQ(0u, parseError.rfind(broken + ": invalid JSON: parse error at line 8, column", 0)) << parseError;

    // A file of no bytes is no JSON value, so it is a parse error and not an empty set of records.
    const std::string empty = write("");
    EXPECT_EQ(0u, loadError(empty).rfind(empty + ": invalid JSON: ", 0));
}

// Makes an allocation fail at two points of the load: at the start, and when part of the records
// already exists and must be taken down again. Both must give the same short error, which names no
// field.
TEST_F(lxRecordFileTest, RunningOutOfMemoryMidwayLeavesNothingBehind)
{
    const std::string path = write(kGoodFile);
    const int liveObjects = zuTesting::getLiveMemBaseObjects();
    const int liveBlocks = zuTesting::getLiveRawBlocks();
    // The first host object is the file itself; the first raw block is taken
    // once the database and most of the first grid have been built.
    zuTesting::failNextMemBaseNew();
    EXPECT_EQ(path + ": out of memory", loadError(path));
    zuTesting::failNextRawBlock();
    EXPECT_EQ(path + ": out of memory", loadError(path));
    // Drops an injected failure that was not used up, which would otherwise strike in a later
    // test.
    zuTesting::clearInjectedFailures();
    // Read after both failures, so something left behind by either of them shows here.
    EXPECT_EQ(liveObjects, zuTesting::getLiveMemBaseObjects());
    EXPECT_EQ(liveBlocks, zuTesting::getLiveRawBlocks());
}

TEST_F(lxRecordFileTest, TheErrorTextIsCutToTheCallersBuffer)
{
    // A lone brace is invalid JSON, so the load fails with a message that begins with the path and
    // is much longer than the small buffer.
    const std::string path = write("{");
    char small[8];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(nullptr, lxRecordFile::load(path.c_str(), small, sizeof small));
    // Eight bytes hold seven characters and the terminator, so what is left is the first seven
    // characters of the path.
    EXPECT_EQ(std::string(path.substr(0, 7)), small);

    char untouched = 'x';
    // With a size of 0 there is no room even for the terminator, so the byte must stay as it is.
    EXPECT_EQ(nullptr, lxRecordFile::load(path.c_str(), &untouched, 0));
    EXPECT_EQ('x', untouched);
    // A null buffer means that no text is wanted, whatever size is given with it. The load still
    // fails with a null result, and a null path does the same.
    EXPECT_EQ(nullptr, lxRecordFile::load(path.c_str(), nullptr, 100));
    EXPECT_EQ(nullptr, lxRecordFile::load(nullptr, nullptr, 0));
}

// The file holds a counted reference to its grids and does not own them outright, so a grid with
// another holder must stay whole, with its layout and levels, when the file goes.
TEST_F(lxRecordFileTest, ARecordTheCallerHoldsOutlivesTheFile)
{
    lxRecordFile* file = lxRecordFile::load(write(kGoodFile).c_str(), nullptr, 0);
    ASSERT_NE(nullptr, file);
    // Counted with everything loaded, so that the drop after the release shows the rest was
    // destroyed and not kept alive by the one grid.
    const int liveObjects = zuTesting::getLiveMemBaseObjects();
    lxGridDataset* grid = file->getGridDataset(1);
    // Must come before the file is released; afterwards the pointer could already be to a
    // destroyed grid.
    grid->ref();
    file->unref();
    // The file, its database and the other grid's records are gone.
    EXPECT_GT(liveObjects, zuTesting::getLiveMemBaseObjects());
    EXPECT_STREQ("imagery", grid->datasetName().c_str());
    // Reaches through the grid to its levels, which must have outlived the file along with it.
    EXPECT_EQ(3, grid->getNumLevels());
    // Gives back the last hold, so the grid goes now.
    grid->unref();
}

}  // namespace

namespace {

// A record file's text read elsewhere (a program's standard input) loads
// as the file would, bounded the same, named as the caller says, with
// relative directories from the current folder.
TEST_F(lxRecordFileTest, TextLoadsAsTheFileWould)
{
    const std::string text = kGoodFile;
    char error[512] = "x";
    // The text is passed with its length, and the first argument takes the place of the path in
    // error texts. It is not opened as a file.
    lxRecordFile* file = lxRecordFile::loadText("standard input", text.data(),
                                                static_cast<unsigned int>(text.size()), error, sizeof error);
    ASSERT_NE(nullptr, file) << error;
    EXPECT_STREQ("", error);
    EXPECT_EQ(2, file->getNumGridDatasets());
    // Copies the path, because the grid's own string goes with the file below.
    const std::string root = file->getGridDataset(0)->rootPath().c_str();
    // There is no record file whose folder could be the starting point, so the relative root path
    // is joined to the current folder.
    EXPECT_EQ((fs::current_path() / "tiles/elevation").lexically_normal().generic_string(), root);
    file->unref();

    // `error` is just the start of the expected text, as the parser adds its own words. For the
    // lone brace the column is 2, one past the single character, where the text ends too soon. The
    // last case is padded with spaces to one byte over the limit and would be valid JSON
    // otherwise.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"{", "standard input: invalid JSON: parse error at line 1, column 2"},
        {"", "standard input: invalid JSON: "},
        {replaced(kGoodFile, R"("firstLevel": 2)", R"("firstLevel": "2")"),
         "standard input: datasets[0].firstLevel: must be an integer, not a string"},
        {text + std::string(lxRecordFile::kMaxFileSize + 1 - text.size(), ' '),
         "standard input: is more than 1048576 bytes long; a record file may have at most 1048576 (1 MiB)"},
    };
    for (const auto& c : cases) {
        // The length comes from the string and not from a terminator. The same buffer serves each
        // case, so every refusal has to write its own text.
        lxRecordFile* refused = lxRecordFile::loadText("standard input", c.text.data(),
                                                       static_cast<unsigned int>(c.text.size()), error, sizeof error);
        EXPECT_EQ(nullptr, refused);
        EXPECT_EQ(0u, std::string(error).rfind(c.error, 0)) << error;
    }
    std::string largest = text;
    // Exactly at the limit is still accepted, as for a file. The null error buffer shows that a
    // successful load does without one.
    largest.resize(lxRecordFile::kMaxFileSize, ' ');
    file = lxRecordFile::loadText("-", largest.data(), static_cast<unsigned int>(largest.size()), nullptr, 0);
    ASSERT_NE(nullptr, file);
    file->unref();
    // The null name is what is refused here: empty text under a name was tried above and gave a
    // parse error.
    EXPECT_EQ(nullptr, lxRecordFile::loadText(nullptr, "", 0, error, sizeof error));
    EXPECT_STREQ("no record text given", error);
}

}  // namespace
