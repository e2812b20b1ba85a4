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
        for (int level = 0; level < 4; ++level)
            records.addLevel(("n" + std::to_string(level)).c_str(), 1 << level, 2 << level);
        records.setCoverage(-180.0, -90.0, 360.0, 180.0);
        records.setPattern(c.pattern);
        records.setFileFormat("png");
        records.setDatasetName("terrain");
        const TempDir root;
        records.setRootPath(root.path().c_str());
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
                int readLevel = -1;
                int column = -1;
                int row = -1;
                int result = -1;
                dataset.getTileAddress(name.c_str(), &readLevel, &column, &row, &result);
                const bool isTile = result == HostGridDataset::kAddressFound && readLevel == level;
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

}  // namespace
