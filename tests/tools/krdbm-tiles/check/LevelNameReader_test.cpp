// The quick reading of names: on a table of patterns, a name is read as the
// tile the module's getTileAddress gives for it, or refused where that is
// no tile of the level; patterns it cannot read leave it unready.
#include "check/LevelNameReader.h"
#include "gridrecords.h"
#include "krdbmdefs.h"
#include "session/HostGridDataset.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tiles::HostGridDataset;
using tiles::LevelNameReader;

// Names around those of the level's tiles: each tile's own, with a digit
// added, dropped or made a zero in front, with text added, and the names
// of the other levels' tiles.
std::vector<std::string> namesAround(HostGridDataset& dataset, int level, const std::string& directory)
{
    std::vector<std::string> names;
    for (int l = 0; l < 4; ++l) {
        for (int row = 0; row < (1 << l) + 1; ++row) {
            for (int column = 0; column < (2 << l) + 1; ++column) {
                char path[4096];
                if (dataset.getCandidatePath(l, column, row, 0, path, sizeof path) != KR_SUCCESS)
                    continue;
                const std::string name = std::string(path).substr(directory.size());
                names.push_back(name);
                if (l != level)
                    continue;
                for (std::size_t i = 0; i < name.size(); ++i) {
                    if (name[i] < '0' || name[i] > '9')
                        continue;
                    names.push_back(name.substr(0, i) + "0" + name.substr(i));
                    names.push_back(name.substr(0, i) + "1" + name.substr(i));
                    names.push_back(name.substr(0, i) + name.substr(i + 1));
                }
                names.push_back(name + "x");
                names.push_back("x" + name);
                names.push_back(name.substr(0, name.size() - 1));
            }
        }
    }
    return names;
}

// Four levels of 2 x 1 to 16 x 8 tiles named by `pattern` below `root`.
void describeLevels(GridRecords& records, const char* pattern, const std::string& root)
{
    for (int level = 0; level < 4; ++level)
        records.addLevel(("n" + std::to_string(level)).c_str(), 1 << level, 2 << level);
    records.setCoverage(-180.0, -90.0, 360.0, 180.0);
    records.setPattern(pattern);
    records.setFileFormat("png");
    records.setDatasetName("terrain");
    records.setRootPath(root.c_str());
}

// Whether the module's getTileAddress reads `name` as a tile of `level`,
// and which.
bool isTileOf(HostGridDataset& dataset, int level, const std::string& name, int& column, int& row)
{
    int readLevel = -1;
    int result = -1;
    dataset.getTileAddress(name.c_str(), &readLevel, &column, &row, &result);
    return result == HostGridDataset::kAddressFound && readLevel == level;
}

// Each name with every run of digits in it replaced by numbers at the edges
// of an int and of the digit count the reader takes.
std::vector<std::string> edgeNumbers(const std::vector<std::string>& names)
{
    const char* const numbers[] = {"", "0", "00", "007", "2147483647", "2147483648", "02147483647", "4294967296",
                                   "9999999999", "99999999999", "18446744073709551617", "0000000001",
                                   "1234567",    "12345678",   "0000000",     "01234567",   "987654321"};
    std::vector<std::string> edged;
    for (const std::string& name : names) {
        for (std::size_t i = 0; i < name.size();) {
            if (name[i] < '0' || name[i] > '9') {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < name.size() && name[end] >= '0' && name[end] <= '9')
                ++end;
            for (const char* number : numbers)
                edged.push_back(name.substr(0, i) + number + name.substr(end));
            i = end;
        }
    }
    return edged;
}

TEST(LevelNameReader, ReadsAsTheModuleOrNotAtAll)
{
    const struct {
        const char* pattern;
        bool ready;
    } cases[] = {
        {"$(LEVEL)/$(COL)_$(ROW).$(FILEFORMAT)", true},
        {"L$(LEVELNAME)/%03d$(ROW)/%04d$(COL).png", true},
        {"$(LEVEL)/$(ROW_R)_$(COL).png", true},
        {"$(DSNAME)_%02d$(LEVEL)_$(COL)x$(ROW)", true},
        {"$(LEVEL_R)/$(COL)_$(ROW)", true},
        {"$(LEVEL)/$(COL)_$(ROW)_$(COL).png", true},
        {"$(LEVEL)/%01d$(COL)-$(ROW)", true},
        {"$(LEVEL)/$(COL)$(ROW).png", false},
        {"$(LEVEL)/$(COL)_$(ROW)1.png", false},
        {"$(LEVEL)/$(COL%1000)/$(COL/1000)_$(ROW).png", false},
        {"$(QUADKEY).png", false},
        {"$(LEVEL)/%3d$(COL)_$(ROW)", false},
        {"$(LEVEL)/%x$(COL)_$(ROW)", false},
        {"$(LEVEL)/$(COL)_$(ROW)_$(NUMTEXELSX)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        GridRecords records;
        const TempDir root;
        describeLevels(records, c.pattern, root.path());
        HostGridDataset dataset(records.grid());
        ASSERT_EQ(KR_SUCCESS, dataset.preConfigure());
        const std::string directory = dataset.candidateDirectories().at(0);
        for (int level = 0; level < 4; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            const int columns = 2 << level;
            const int rows = 1 << level;
            LevelNameReader reader;
            EXPECT_EQ(c.ready, reader.prepare(dataset, level, columns, rows, directory));
            EXPECT_EQ(c.ready, reader.ready());
            if (!reader.ready())
                continue;
            for (const std::string& name : namesAround(dataset, level, directory)) {
                SCOPED_TRACE(name);
                int column = -1;
                int row = -1;
                const bool isTile = isTileOf(dataset, level, name, column, row);
                int readColumn = -1;
                int readRow = -1;
                ASSERT_EQ(isTile, reader.read(name.data(), name.size(), readColumn, readRow));
                if (isTile) {
                    EXPECT_EQ(column, readColumn);
                    EXPECT_EQ(row, readRow);
                }
                // The same without a directory in front that every name of
                // the level starts with.
                const std::string directory = name.substr(0, name.rfind('/') + 1);
                if (!directory.empty() && reader.knownPrefix(directory)) {
                    const std::string rest = name.substr(directory.size());
                    EXPECT_EQ(isTile, reader.read(rest.data(), rest.size(), readColumn, readRow, directory.size()));
                    if (isTile) {
                        EXPECT_EQ(column, readColumn);
                        EXPECT_EQ(row, readRow);
                    }
                }
            }
        }
    }
}

// The names of a directory read on from the reading of the directory's own
// text, for every directory a name can be in (whether or not the pattern's
// first text holds it, and those no name of the level is in): each name as
// the module's getTileAddress reads the whole path, numbers at the edges of
// what an int holds included.
TEST(LevelNameReader, ReadsOnFromTheDirectoryAsTheModule)
{
    const char* const patterns[] = {
        "$(LEVEL)/$(COL)_$(ROW).$(FILEFORMAT)",  "L%02d$(LEVEL)/R$(ROW)/C$(COL).$(FILEFORMAT)",
        "L$(LEVELNAME)/%03d$(ROW)/%04d$(COL).png", "$(LEVEL)/$(ROW_R)/$(COL).png",
        "$(DSNAME)_%02d$(LEVEL)_$(COL)x$(ROW)",  "$(LEVEL_R)/$(COL)/$(ROW)/$(COL)_$(ROW)",
        "%09d$(LEVEL)/%01d$(COL)-$(ROW)",         "t/$(LEVEL)/a$(ROW)b/c$(COL)d.$(FILEFORMAT)",
        // One number left after the directory, at the name's end.
        "$(LEVEL)/r$(ROW)/%03d$(COL)",            "$(LEVEL)/$(COL)/$(ROW)",
    };
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        GridRecords records;
        const TempDir root;
        describeLevels(records, pattern, root.path());
        HostGridDataset dataset(records.grid());
        ASSERT_EQ(KR_SUCCESS, dataset.preConfigure());
        const std::string directory = dataset.candidateDirectories().at(0);
        for (int level = 0; level < 4; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            LevelNameReader reader;
            ASSERT_TRUE(reader.prepare(dataset, level, 2 << level, 1 << level, directory));
            std::vector<std::string> names = namesAround(dataset, level, directory);
            const std::vector<std::string> edged = edgeNumbers(names);
            names.insert(names.end(), edged.begin(), edged.end());
            for (const std::string& name : names) {
                SCOPED_TRACE(name);
                int column = -1;
                int row = -1;
                const bool isTile = isTileOf(dataset, level, name, column, row);
                // The name split after its `split` first characters, a
                // directory's text (empty, or ending with '/') and the rest.
                const auto readsSplitAt = [&](std::size_t split) {
                    const std::string inside = name.substr(0, split);
                    const std::string rest = name.substr(split);
                    SCOPED_TRACE(inside);
                    const LevelNameReader::Start start = reader.start(inside.data(), inside.size());
                    int readColumn = -1;
                    int readRow = -1;
                    ASSERT_EQ(isTile, reader.read(start, rest.data(), rest.size(), readColumn, readRow));
                    if (isTile) {
                        EXPECT_EQ(column, readColumn);
                        EXPECT_EQ(row, readRow);
                    }
                };
                for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
                    readsSplitAt(slash + 1);
                readsSplitAt(0);
            }
        }
    }
}

}  // namespace
