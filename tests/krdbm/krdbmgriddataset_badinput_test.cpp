// Grid records and tile addresses at and beyond their limits: null and empty
// texts, huge patterns, long paths, extreme tile addresses, coverages that
// are not numbers, levels without tiles, missing records, unknown coordinate
// systems, UTF-8 and backslashes. Every row has one defined result; every
// path goes into a guarded buffer, and each test checks that what it made is
// gone afterwards.
#include "gridrecords.h"
#include "krCoordConverter.h"
#include "krTesting.h"
#include "krdbmdefs.h"
#include "lxLayout.h"
#include "lxLevel.h"
#include "lxLevelList.h"
#include "tempdir.h"
#include "testgriddataset.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kUnchanged = "<unchanged>";

// Where the platform's stat finds what the tests make. The Windows C runtime
// refuses paths of 260 characters or more, and reads narrow paths in the
// ANSI code page rather than as UTF-8; the module passes paths on as bytes.
#if defined(_WIN32)
const bool kLongPathsExist = false;
const bool kUtf8PathsExist = false;
#else
const bool kLongPathsExist = true;
const bool kUtf8PathsExist = true;
#endif
const int kLongPathConfigured = kLongPathsExist ? KR_SUCCESS : KR_FAILURE;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Checks, when it goes, that everything made since it came is gone again.
class NothingLeft {
public:
    NothingLeft()
        : m_tracked(zuTesting::getLiveTrackedAllocations()),
          m_objects(zuTesting::getLiveMemBaseObjects()),
          m_blocks(zuTesting::getLiveRawBlocks()),
          m_coordSystems(krTesting::getLiveCoordSystems())
    {
    }
    ~NothingLeft()
    {
        EXPECT_EQ(m_tracked, zuTesting::getLiveTrackedAllocations());
        EXPECT_EQ(m_objects, zuTesting::getLiveMemBaseObjects());
        EXPECT_EQ(m_blocks, zuTesting::getLiveRawBlocks());
        EXPECT_EQ(m_coordSystems, krTesting::getLiveCoordSystems());
    }
    NothingLeft(const NothingLeft&) = delete;
    NothingLeft& operator=(const NothingLeft&) = delete;

private:
    int m_tracked;
    int m_objects;
    int m_blocks;
    int m_coordSystems;
};

// What getFilename gave and left in a caller's buffer of `size` characters
// with guard bytes on both sides; "<unchanged>" when nothing was written.
struct Resolved {
    int result;
    std::string text;
};

Resolved resolveGuarded(TestGridDataset& dataset, int level, int col, int row, unsigned int size = 1024)
{
    const std::size_t guard = 32;
    std::vector<char> bytes(size + 2 * guard, '#');
    char* out = bytes.data() + guard;
    // Indexed copy: with a 32-bit std::size_t, GCC takes size + 2 * guard
    // for a sum that may wrap and warns about a memcpy into `out`.
    const std::size_t unchangedLength = std::strlen(kUnchanged);
    if (size > unchangedLength) {
        for (std::size_t i = 0; i <= unchangedLength; ++i)
            bytes[guard + i] = kUnchanged[i];
    }
    const int result = size == 1024 ? dataset.getFilename(level, col, row, out)
                                    : dataset.getFilename(level, col, row, out, size);
    for (std::size_t i = 0; i < guard; ++i) {
        EXPECT_EQ('#', bytes[i]) << "written before the buffer";
        EXPECT_EQ('#', bytes[bytes.size() - 1 - i]) << "written past the buffer";
    }
    const void* end = std::memchr(out, '\0', size);
    EXPECT_NE(nullptr, end) << "no terminator inside the buffer";
    return Resolved{result, end ? std::string(out) : std::string()};
}

std::vector<std::string> noticeTexts(const zuTesting::NoticeCapture& capture)
{
    std::vector<std::string> texts;
    for (const auto& notice : capture.notices())
        texts.push_back(notice.text);
    return texts;
}

bool anyNoticeStartsWith(const zuTesting::NoticeCapture& capture, const std::string& start)
{
    for (const std::string& text : noticeTexts(capture)) {
        if (text.compare(0, start.size(), start) == 0)
            return true;
    }
    return false;
}

// A grid of five levels ("L0".."L4", 2^n by 2^n tiles) whose tiles would lie
// in a temporary folder, given as the volume so nothing is cut.
class GridBadInput : public ::testing::Test {
protected:
    GridBadInput()
    {
        records.setName("grid");
        records.addLevels(5);
        records.setDatasetName("name");
        records.setDatasetTitle("title");
        records.setFileFormat("dds");
        records.setVolume(dir.path().c_str());
    }

    std::string inDir(const std::string& name) const { return dir.path() + "/" + name; }

    NothingLeft nothingLeft;
    TempDir dir;
    GridRecords records;
};

// ---------------------------------------------------------------------------
// Null and empty texts: a null text reads as an empty one everywhere.

struct TextCase {
    const char* what;
    std::function<void(GridRecords&)> change;
    int configured;
    std::string path;  // relative to the folder; kUnchanged as it is
};

TEST_F(GridBadInput, NullAndEmptyTextsReadAsEmpty)
{
    const char* const pattern = "t_$(DSNAME)_$(DSTITLE)_$(FILEFORMAT)_$(LEVELNAME)";
    const std::vector<TextCase> cases = {
        {"nothing", [](GridRecords&) {}, KR_SUCCESS, "t_name_title_dds_L0"},
        {"null pattern", [](GridRecords& r) { r.setPattern(nullptr); }, KR_SUCCESS, kUnchanged},
        {"empty pattern", [](GridRecords& r) { r.setPattern(""); }, KR_SUCCESS, kUnchanged},
        {"null dataset name", [](GridRecords& r) { r.setDatasetName(nullptr); }, KR_SUCCESS, "t__title_dds_L0"},
        {"empty dataset name", [](GridRecords& r) { r.setDatasetName(""); }, KR_SUCCESS, "t__title_dds_L0"},
        {"null title", [](GridRecords& r) { r.setDatasetTitle(nullptr); }, KR_SUCCESS, "t_name__dds_L0"},
        {"null file format", [](GridRecords& r) { r.setFileFormat(nullptr); }, KR_SUCCESS, "t_name_title__L0"},
        {"empty file format", [](GridRecords& r) { r.setFileFormat(""); }, KR_SUCCESS, "t_name_title__L0"},
        {"null record name", [](GridRecords& r) { r.setName(nullptr); }, KR_SUCCESS, "t_name_title_dds_L0"},
        {"empty record name", [](GridRecords& r) { r.setName(""); }, KR_SUCCESS, "t_name_title_dds_L0"},
        {"null search directories", [](GridRecords& r) {
             for (int i = 0; i < 3; ++i)
                 r.setSearchDirectory(i, nullptr);
         }, KR_SUCCESS, "t_name_title_dds_L0"},
        {"null level names", [](GridRecords& r) {
             r.removeLevelList();
             r.layout()->setLevelList(new lxLevelList);
             r.addLevel(nullptr, 1, 1);
         }, KR_SUCCESS, "t_name_title_dds_"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        GridRecords row;
        row.setName("grid");
        row.addLevels(5);
        row.setDatasetName("name");
        row.setDatasetTitle("title");
        row.setFileFormat("dds");
        row.setVolume(dir.path().c_str());
        row.setPattern(pattern);
        c.change(row);
        TestGridDataset dataset(row.grid());
        EXPECT_EQ(c.configured, dataset.preConfigure());
        const Resolved resolved = resolveGuarded(dataset, 0, 0, 0);
        EXPECT_EQ(KR_FAILURE, resolved.result);
        EXPECT_EQ(c.path == kUnchanged ? c.path : inDir(c.path), resolved.text);
    }
}

TEST_F(GridBadInput, NullVolumeAndRootPathLeaveTheDatasetUnconfigured)
{
    records.setVolume(nullptr);
    records.setRootPath(nullptr);
    records.setPattern("$(LEVEL)");
    TestGridDataset dataset(records.grid());
    EXPECT_EQ(KR_SUCCESS, dataset.preConfigure());
    EXPECT_FALSE(dataset.isConfigured());
    // The level list is in place, so the one path tried is the name alone.
    EXPECT_EQ("0", resolveGuarded(dataset, 0, 0, 0).text);
    EXPECT_STREQ("", dataset.getRootPath());
}

// ---------------------------------------------------------------------------
// Huge patterns: parsed whole; a name over 1023 characters is not built.

struct PatternCase {
    const char* what;
    std::string pattern;
    int slots;   // token slots (= formats = token numbers)
    int pieces;  // literal pieces
};

TEST_F(GridBadInput, HugePatternsAreParsedAndTheirNamesRefused)
{
    std::string tokens;
    for (int i = 0; i < 10000; ++i)
        tokens += "$(LEVEL)";
    std::string unknown;
    for (int i = 0; i < 10000; ++i)
        unknown += "$(FOO)";
    std::string formatted;
    for (int i = 0; i < 10000; ++i)
        formatted += "-%03d$(ROW)";
    const std::vector<PatternCase> cases = {
        {"100 000 letters", std::string(100000, 'a'), 0, 1},
        {"100 000 percent signs", std::string(100000, '%'), 0, 1},
        {"100 000 dollar signs", std::string(100000, '$'), 0, 1},
        {"name of 100 000 letters", "$(" + std::string(100000, 'L') + ")", 0, 1},
        {"name without its parenthesis", "$(" + std::string(100000, 'L'), 0, 1},
        {"10 000 tokens", tokens, 10000, 0},
        {"10 000 unknown tokens", unknown, 0, 1},
        {"10 000 tokens with formats", formatted, 10000, 10000},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.what);
        records.setPattern(c.pattern.c_str());
        TestGridDataset dataset(records.grid());
        EXPECT_EQ(KR_SUCCESS, dataset.preConfigure());
        EXPECT_EQ(c.slots + c.pieces, dataset.getNumFilenameStrings());
        EXPECT_EQ(static_cast<std::size_t>(c.slots), dataset.tokenFormats().size());
        EXPECT_EQ(static_cast<std::size_t>(c.slots), dataset.tokenEnums().size());
        const Resolved resolved = resolveGuarded(dataset, 0, 0, 0);
        EXPECT_EQ(KR_FAILURE, resolved.result);
        EXPECT_EQ(kUnchanged, resolved.text);
    }
}

TEST_F(GridBadInput, NameOfExactly1023CharactersIsBuilt)
{
    std::string tokens;
    for (int i = 0; i < 1023; ++i)
        tokens += "$(LEVEL)";
    records.setPattern(tokens.c_str());
    records.setVolume("");
    TestGridDataset dataset(records.grid());
    EXPECT_EQ(KR_SUCCESS, dataset.preConfigure());
    // With neither volume nor root path the path is the name alone.
    EXPECT_EQ(std::string(1023, '0'), resolveGuarded(dataset, 0, 0, 0).text);
    EXPECT_EQ(std::string(1023, '1'), resolveGuarded(dataset, 1, 0, 0, 2048).text);
    EXPECT_EQ("", resolveGuarded(dataset, 1, 0, 0, 1023).text);
    EXPECT_EQ(kUnchanged, resolveGuarded(dataset, 10, 0, 0, 4096).text);
}

// ---------------------------------------------------------------------------
// Long names, directories and joined paths.

// A real folder whose path has exactly `length` characters.
std::string folderOfLength(const TempDir& dir, std::size_t length)
{
    std::string relative;
    while (dir.path().size() + 1 + relative.size() < length) {
        const std::size_t left = length - dir.path().size() - 1 - relative.size();
        if (!relative.empty())
            relative += '/';
        relative += std::string(std::min<std::size_t>(left - (relative.empty() ? 0 : 1), 200), 'd');
    }
    const std::string folder = dir.makeDir(relative);
    EXPECT_EQ(length, folder.size());
    return folder;
}

struct DirectoryCase {
    const char* what;
    std::string volume;
    std::string rootPath;
    int configured;
    const char* notice;  // start of the level 5 notice, or null
};

TEST_F(GridBadInput, DatasetDirectoriesOfAndBeyond1023Characters)
{
    const std::string real1023 = folderOfLength(dir, 1023);
    const std::string missing = "/" + std::string(2000, 'm');
    const std::vector<DirectoryCase> cases = {
        {"real folder of 1023", real1023, "", kLongPathConfigured, nullptr},
        {"real folder of 1023 as root path", "", real1023, kLongPathConfigured, nullptr},
        {"1023, split over volume and root path", real1023.substr(0, 500), real1023.substr(500),
         kLongPathConfigured, nullptr},
        {"1023 with a trailing slash", "", real1023 + "/", KR_FAILURE, "Path to dataset grid is too long"},
        {"missing folder of 1023", missing.substr(0, 1023), "", KR_FAILURE, "Path to Lattix dataset grid"},
        {"1024", missing.substr(0, 1024), "", KR_FAILURE, "Path to dataset grid is too long"},
        {"1024, split", missing.substr(0, 24), missing.substr(0, 1000), KR_FAILURE,
         "Path to dataset grid is too long"},
        {"5000", "", std::string(5000, '\\'), KR_FAILURE, "Path to dataset grid is too long"},
    };
    for (const DirectoryCase& c : cases) {
        SCOPED_TRACE(c.what);
        records.setPattern("$(LEVEL).dds");
        records.setVolume(c.volume.c_str());
        records.setRootPath(c.rootPath.c_str());
        TestGridDataset dataset(records.grid());
        zuTesting::NoticeCapture capture;
        EXPECT_EQ(c.configured, dataset.preConfigure());
        EXPECT_EQ(c.configured == KR_SUCCESS, dataset.isConfigured());
        if (c.notice) {
            EXPECT_TRUE(anyNoticeStartsWith(capture, c.notice)) << ::testing::PrintToString(noticeTexts(capture));
        }
        // The level list is taken before the directory is checked, so the
        // search runs; a joined path of 1023 + "/" + name does not fit 1024
        // characters and leaves an empty text.
        const Resolved resolved = resolveGuarded(dataset, 0, 0, 0);
        EXPECT_EQ(KR_FAILURE, resolved.result);
        EXPECT_EQ("", resolved.text);
    }
}

TEST_F(GridBadInput, JoinedPathsAroundTheBufferSize)
{
    // Folder + "/" + name: 1021 + 1 + 1 characters fit 1024 with the
    // terminator, one more does not; a 5000-character name fails as a name
    // over 1023 characters whatever the buffer.
    const std::string folder = folderOfLength(dir, 1021);
    const std::string name = "x";
    dir.makeFile(folder.substr(dir.path().size() + 1) + "/" + name);
    struct Case {
        const char* what;
        std::string pattern;
        unsigned int size;
        int result;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"1023 in 1024", name, 1024, kLongPathConfigured, folder + "/" + name},
        {"1023 in 1023", name, 1023, KR_FAILURE, ""},
        {"1024 in 1024", name + "y", 1024, KR_FAILURE, ""},
        {"1024 in 1025", name + "y", 1025, KR_FAILURE, folder + "/xy"},
        {"5000 name", std::string(5000, 'n'), 8192, KR_FAILURE, kUnchanged},
    };
    records.setVolume(folder.c_str());
    TestGridDataset dataset(records.grid());
    EXPECT_EQ(kLongPathConfigured, dataset.preConfigure());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        records.setPattern(c.pattern.c_str());
        dataset.ParseNameFormat();
        const Resolved resolved = resolveGuarded(dataset, 0, 0, 0, c.size);
        EXPECT_EQ(c.result, resolved.result);
        EXPECT_EQ(c.text, resolved.text);
    }
}

TEST_F(GridBadInput, LongSearchDirectoriesAndNamesInTokens)
{
    dir.makeFile("t.dds");
    records.setPattern("t.dds");
    TestGridDataset dataset(records.grid());
    ASSERT_EQ(KR_SUCCESS, dataset.preConfigure());
    for (std::size_t length : {1023u, 1024u, 5000u}) {
        SCOPED_TRACE(length);
        // Too long for the buffer: not tried, and the search goes on.
        records.setSearchDirectory(0, std::string(length, 's').c_str());
        records.setSearchDirectory(1, (std::string(length - 1, 'b') + "\\").c_str());
        zuTesting::NoticeCapture capture;
        const Resolved resolved = resolveGuarded(dataset, 0, 0, 0);
        EXPECT_EQ(KR_SUCCESS, resolved.result);
        EXPECT_EQ(inDir("t.dds"), resolved.text);
        EXPECT_EQ(2u, noticeTexts(capture).size());
        // In a buffer that holds them they are tried and not found.
        const Resolved wide = resolveGuarded(dataset, 0, 0, 0, 16384);
        EXPECT_EQ(KR_SUCCESS, wide.result);
    }

    // Token texts over 99 characters end the call; names of any length in
    // notices are cut, not overrun.
    for (std::size_t length : {99u, 100u, 1023u, 1024u, 5000u}) {
        SCOPED_TRACE(length);
        const std::string text(length, 'n');
        records.setDatasetName(text.c_str());
        records.setName(text.c_str());
        records.setPattern("$(DSNAME)");
        dataset.ParseNameFormat();
        const Resolved resolved = resolveGuarded(dataset, 0, 0, 0);
        EXPECT_EQ(KR_FAILURE, resolved.result);
        EXPECT_EQ(length < 100 ? "" : kUnchanged, resolved.text.substr(0, length < 100 ? 0 : 11));
        if (length < 100) {
            EXPECT_EQ(inDir(text), resolved.text);
        }
        TestGridDataset renamed(records.grid());
        EXPECT_EQ(KR_SUCCESS, renamed.preConfigure());
    }
}

// ---------------------------------------------------------------------------
// Extreme tile addresses: no level, column or row is validated; values
// without a number read as documented.

struct AddressCase {
    int level;
    int col;
    int row;
    const char* name;
};

TEST_F(GridBadInput, ExtremeLevelsColumnsAndRows)
{
    records.setVolume("");
    records.setPattern("$(LEVEL)_$(NUMTEXELSX)_$(NUMTEXELSY)_$(LEVEL_R)_[$(LEVELNAME)]_$(COL)_$(ROW)");
    const std::vector<AddressCase> cases = {
        {INT_MIN, 0, 0, "-2147483648_0_0_**_[]_0_0"},
        {-1, 0, 0, "-1_0_0_5_[]_0_0"},
        {0, 0, 0, "0_1_1_4_[L0]_0_0"},
        {30, 0, 0, "30_1073741824_1073741824_-26_[]_0_0"},
        {31, 0, 0, "31_0_0_-27_[]_0_0"},
        {INT_MAX, 0, 0, "2147483647_0_0_-2147483643_[]_0_0"},
        {4, INT_MIN, 0, "4_16_16_0_[L4]_-2147483648_0"},
        {4, -1, 0, "4_16_16_0_[L4]_-1_0"},
        {4, 31, 0, "4_16_16_0_[L4]_31_0"},
        {4, INT_MAX, 0, "4_16_16_0_[L4]_2147483647_0"},
        {1, 0, INT_MIN, "1_2_2_3_[L1]_0_-2147483648"},
        {1, 0, -1, "1_2_2_3_[L1]_0_-1"},
        {1, 0, 31, "1_2_2_3_[L1]_0_31"},
        {1, 0, INT_MAX, "1_2_2_3_[L1]_0_2147483647"},
        {INT_MIN, INT_MIN, INT_MIN, "-2147483648_0_0_**_[]_-2147483648_-2147483648"},
        {INT_MAX, INT_MAX, INT_MAX, "2147483647_0_0_-2147483643_[]_2147483647_2147483647"},
    };
    TestGridDataset dataset(records.grid());
    ASSERT_EQ(KR_SUCCESS, dataset.preConfigure());
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.level << ", " << c.col << ", " << c.row);
        const Resolved resolved = resolveGuarded(dataset, c.level, c.col, c.row);
        EXPECT_EQ(KR_FAILURE, resolved.result);
        EXPECT_EQ(c.name, resolved.text);

        // The geometry queries refuse what is not in the grid and leave
        // their outputs alone.
        const bool inGrid = c.level >= 0 && c.level <= 4 && c.col >= 0 && c.col < (1 << c.level) &&
                            c.row >= 0 && c.row < (1 << c.level);
        EXPECT_EQ(inGrid, dataset.cellExists(c.level, c.col, c.row));
        EXPECT_EQ(c.level >= 0 && c.level <= 4, dataset.levelExists(c.level));
        zuVec2<double> min(-7.0, -7.0);
        zuVec2<double> max(-7.0, -7.0);
        EXPECT_EQ(inGrid ? KR_SUCCESS : KR_FAILURE, dataset.getTileExtents(c.level, c.col, c.row, &min, &max));
        if (!inGrid) {
            EXPECT_EQ(-7.0, min[0]);
        }
        int parentColumn = -7;
        int parentRow = -7;
        const int parent = dataset.getParentTile(c.level, c.col, c.row, &parentColumn, &parentRow);
        EXPECT_EQ(inGrid && c.level > 0 ? KR_SUCCESS : KR_FAILURE, parent);
        if (parent == KR_FAILURE) {
            EXPECT_EQ(-7, parentColumn);
        }
    }
}

// ---------------------------------------------------------------------------
// Coverages that are not numbers, or too big for degrees that fit an int.

struct CoverageCase {
    const char* what;
    double originX;
    double originY;
    double extentX;
    double extentY;
    const char* coordSys;
    const char* name;
};

TEST_F(GridBadInput, CoverageValuesWithoutUsableCoordinates)
{
    const char* const stars = "**_**_**_**_**_**_**_**_**_**";
    const std::vector<CoverageCase> cases = {
        {"ordinary", 10.0, 20.0, 4.0, 4.0, nullptr, "12_22_12_0_0_0_22_0_0_0"},
        {"NaN origin", kNaN, kNaN, 4.0, 4.0, nullptr, stars},
        {"NaN extent", 10.0, 20.0, kNaN, kNaN, nullptr, stars},
        {"infinite origin", kInf, -kInf, 4.0, 4.0, nullptr, stars},
        {"infinite extent", 10.0, 20.0, kInf, kInf, nullptr, stars},
        // A negative step is taken as 1: tile 1 lies one degree further on.
        {"minus infinite extent", 10.0, 20.0, -kInf, -kInf, nullptr, "11_21_11_0_0_0_21_0_0_0"},
        {"zero extent", 10.0, 20.0, 0.0, 0.0, nullptr, "10_20_10_0_0_0_20_0_0_0"},
        {"negative extent", 10.0, 20.0, -4.0, -4.0, nullptr, "11_21_11_0_0_0_21_0_0_0"},
        {"origin beyond 1e300", 1e301, -1e301, 4.0, 4.0, nullptr, stars},
        {"extent beyond 1e300", 10.0, 20.0, 1e301, 1e301, nullptr, stars},
        {"largest extent", 10.0, 20.0, std::numeric_limits<double>::max(), 4.0, nullptr,
         "**_22_**_**_**_**_22_0_0_0"},
        // Web Mercator takes every northing beyond 1e300 metres to 90 degrees.
        {"projected, beyond 1e300", 1e301, 1e301, 1e301, 1e301, "EPSG:3857", "**_90_**_**_**_**_90_0_0_0"},
        // The conversion refuses a corner that is not finite and leaves it as
        // it is, so its northing stays in metres: row 1 of 2 is at 0.5.
        {"projected, NaN", kNaN, 0.0, 1.0, 1.0, "EPSG:3857", "**_0_**_**_**_**_0_30_0_0"},
    };
    for (const CoverageCase& c : cases) {
        SCOPED_TRACE(c.what);
        records.setPattern("$(SWLONDEG)_$(SWLATDEG)_$(LONDEG)_$(LONMIN)_$(LONSEC)_$(LONSEC10)_"
                           "$(LATDEG)_$(LATMIN)_$(LATSEC)_$(LATSEC10)");
        records.setCoverage(c.originX, c.originY, c.extentX, c.extentY, c.coordSys);
        TestGridDataset dataset(records.grid());
        ASSERT_EQ(KR_SUCCESS, dataset.preConfigure());
        const Resolved resolved = resolveGuarded(dataset, 1, 1, 1);
        EXPECT_EQ(KR_FAILURE, resolved.result);
        EXPECT_EQ(inDir(c.name), resolved.text);
        int column = -7;
        int row = -7;
        dataset.getClosestTile(1, zuVec2<double>(c.originX, c.originY), &column, &row);
        zuVec2<double> min;
        zuVec2<double> max;
        dataset.getGridExtents(&min, &max);
        EXPECT_EQ(KR_SUCCESS, dataset.getTileCenter(1, 1, 1, &min));
    }
}

TEST_F(GridBadInput, LevelsWithoutTiles)
{
    records.removeLevelList();
    records.layout()->setLevelList(new lxLevelList);
    records.addLevel("Z", 0, 0);
    records.addLevel("R", 0, 4);
    records.setCoverage(10.0, 20.0, 4.0, 4.0);
    records.setPattern("$(LEVELNAME)_$(COL)_$(SWLONDEG)_$(SWLATDEG)");
    TestGridDataset dataset(records.grid());
    ASSERT_EQ(KR_SUCCESS, dataset.preConfigure());
    // A step of 4 / 0 tiles is infinite: tile 0 sits at 0 * infinity, which
    // is not a number; the columns of level 1 are ordinary.
    EXPECT_EQ(inDir("Z_0_**_**"), resolveGuarded(dataset, 0, 0, 0).text);
    EXPECT_EQ(inDir("Z_3_**_**"), resolveGuarded(dataset, 0, 3, 0).text);
    EXPECT_EQ(inDir("R_1_11_**"), resolveGuarded(dataset, 1, 1, 0).text);
    EXPECT_FALSE(dataset.cellExists(0, 0, 0));
    int column = -7;
    int row = -7;
    EXPECT_FALSE(dataset.getClosestTile(0, zuVec2<double>(10.0, 20.0), &column, &row));
    EXPECT_EQ(-7, column);
    zuVec2<double> min;
    zuVec2<double> max;
    EXPECT_EQ(KR_FAILURE, dataset.getTileExtents(0, 0, 0, &min, &max));
    int rows = -7;
    int columns = -7;
    EXPECT_EQ(KR_SUCCESS, dataset.getLevelDimensions(0, &rows, &columns));
    EXPECT_EQ(0, rows);
    EXPECT_EQ(0, columns);
}

// ---------------------------------------------------------------------------
// Missing records.

struct MissingCase {
    const char* what;
    std::function<void(GridRecords&)> remove;
    int configured;
    const char* path;  // relative to the folder; kUnchanged as it is
    bool coverage;
    bool gridCoordSys;
    bool dataCoordSys;
};

TEST_F(GridBadInput, MissingLevelListCoverageLayoutOrCoordinateSystem)
{
    const std::vector<MissingCase> cases = {
        {"nothing", [](GridRecords&) {}, KR_SUCCESS, "L0_0_10", true, true, true},
        {"level list", [](GridRecords& r) { r.removeLevelList(); }, KR_SUCCESS, kUnchanged, true, true, true},
        {"coverage", [](GridRecords& r) { r.removeCoverage(); }, KR_SUCCESS, "L0_0_**", false, false, true},
        {"layout", [](GridRecords& r) { r.removeLayout(); }, KR_SUCCESS, kUnchanged, false, false, true},
        {"data coordinate system", [](GridRecords& r) { r.setDataCoordSys(nullptr); }, KR_SUCCESS, "L0_0_10",
         true, true, false},
        {"grid coordinate system", [](GridRecords& r) { r.setCoverage(10.0, 20.0, 4.0, 4.0); }, KR_SUCCESS,
         "L0_0_10", true, false, true},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.what);
        GridRecords row;
        row.setName("grid");
        row.addLevels(2);
        row.setVolume(dir.path().c_str());
        row.setPattern("$(LEVELNAME)_$(COL)_$(SWLONDEG)");
        row.setCoverage(10.0, 20.0, 4.0, 4.0, "EPSG:4326");
        row.setDataCoordSys("EPSG:4326");
        c.remove(row);
        TestGridDataset dataset(row.grid());
        EXPECT_EQ(c.configured, dataset.preConfigure());
        EXPECT_EQ(c.coverage, dataset.getCoverage() != nullptr);
        EXPECT_EQ(c.gridCoordSys, dataset.getGridCoordSys() != nullptr);
        EXPECT_EQ(c.dataCoordSys, dataset.getDataCoordSys() != nullptr);
        ASSERT_NE(nullptr, dataset.getDataCoordConverter());
        EXPECT_EQ(dataset.getDataCoordSys(), dataset.getDataCoordConverter()->getCoordSys());
        const Resolved resolved = resolveGuarded(dataset, 0, 0, 0);
        EXPECT_EQ(KR_FAILURE, resolved.result);
        EXPECT_EQ(c.path == std::string(kUnchanged) ? kUnchanged : inDir(c.path), resolved.text);
        EXPECT_EQ(c.path == std::string(kUnchanged) ? 0 : 2, dataset.getNumLevels() > 0 ? 2 : 0);
    }
}

TEST_F(GridBadInput, UnknownCoordinateSystemNamesFailConfiguration)
{
    const std::vector<std::string> names = {"EPSG:9999", "", "epsg:4326", "EPSG:4326 ", "EPSG:\xef\xbc\x94\xef\xbc\x93",
                                            std::string(300, 'E')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.substr(0, 20));
        for (bool onGrid : {false, true}) {
            GridRecords row;
            row.setName("grid");
            row.addLevels(1);
            row.setVolume(dir.path().c_str());
            row.setPattern("$(LEVEL)");
            if (onGrid)
                row.setCoverage(0.0, 0.0, 1.0, 1.0, name.c_str());
            else
                row.setDataCoordSys(name.c_str());
            TestGridDataset dataset(row.grid());
            zuTesting::NoticeCapture capture;
            EXPECT_EQ(KR_FAILURE, dataset.preConfigure());
            EXPECT_FALSE(dataset.isConfigured());
            EXPECT_TRUE(anyNoticeStartsWith(capture, "Unable to configure coordinate system"));
            EXPECT_EQ(nullptr, dataset.getGridCoordSys());
            EXPECT_EQ(nullptr, dataset.getDataCoordSys());
        }
    }
}

// ---------------------------------------------------------------------------
// UTF-8 and backslashes pass through as bytes; every backslash of a path
// tried becomes "/".

TEST_F(GridBadInput, Utf8AndBackslashHeavyNames)
{
    const TempDir utf8("H\xc3\xb6he-\xe5\x9c\xb0\xe5\xbd\xa2");
    utf8.makeFile("\xc3\x89\x62\xc3\xa8ne/0_0.dds");
    std::string backslashed = utf8.path();
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');

    struct Case {
        const char* what;
        std::string rootPath;
        std::string pattern;
        const char* datasetName;
        int configured;
        int result;
        std::string path;
        std::string rootPathAfter;
        bool inUtf8Folder;  // found only where UTF-8 paths exist
    };
    const std::vector<Case> cases = {
        {"UTF-8 folder and name", utf8.path(), "\xc3\x89\x62\xc3\xa8ne/$(ROW)_$(COL).dds", "n", KR_SUCCESS,
         KR_SUCCESS, utf8.path() + "/\xc3\x89\x62\xc3\xa8ne/0_0.dds", utf8.path(), true},
        {"backslashes everywhere", backslashed + "\\", "\xc3\x89\x62\xc3\xa8ne\\$(ROW)_$(COL).dds", "n",
         KR_SUCCESS, KR_SUCCESS, utf8.path() + "/\xc3\x89\x62\xc3\xa8ne/0_0.dds", utf8.path(), true},
        {"backslashes in a token", utf8.path(), "$(DSNAME).dds", "\\\xc3\x89\\\\x\\", KR_SUCCESS, KR_FAILURE,
         utf8.path() + "//\xc3\x89//x/.dds", utf8.path(), true},
        // "////" loses one slash to the normalising and one to the overlap
        // step: the probe joined the unnormalised root path, whose empty last
        // component always matches.
        {"only backslashes", "\\\\\\\\", "$(LEVEL)", "n", KR_SUCCESS, KR_FAILURE, "//0", "//", false},
        {"missing UTF-8 folder", utf8.path() + "/\xe2\x82\xac", "$(LEVEL)", "n", KR_FAILURE, KR_FAILURE,
         utf8.path() + "/\xe2\x82\xac/0", utf8.path() + "/\xe2\x82\xac", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridRecords row;
        row.setName("gr\xc3\xbc\\d");
        row.addLevels(1);
        row.setRootPath(c.rootPath.c_str());
        row.setPattern(c.pattern.c_str());
        row.setDatasetName(c.datasetName);
        const bool missing = c.inUtf8Folder && !kUtf8PathsExist;
        const int configured = missing ? KR_FAILURE : c.configured;
        TestGridDataset dataset(row.grid());
        EXPECT_EQ(configured, dataset.preConfigure());
        const Resolved resolved = resolveGuarded(dataset, 0, 0, 0);
        EXPECT_EQ(missing ? KR_FAILURE : c.result, resolved.result);
        EXPECT_EQ(c.path, resolved.text);
        EXPECT_EQ(configured == KR_SUCCESS ? c.rootPathAfter : c.rootPath, row.getRootPath());
    }
}

}  // namespace
