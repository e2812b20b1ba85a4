// preConfigureSparingly: the outcome of preConfigure (result, configured,
// the root path written back, the progress notices), with the overlap
// probe's status queries made only where they decide the cut; each query
// that finds nothing shows as its "File %s not found" notice.
#include "gridrecords.h"
#include "krdbmdefs.h"
#include "tempdir.h"
#include "testgriddataset.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Notices = std::vector<std::pair<int, std::string>>;

// One record and the tree it describes, in a fresh folder.
struct RecordTree {
    std::string rootPath;  // relative to the folder; "" for none
    std::vector<std::string> searchDirectories;  // relative to the folder
    std::vector<std::string> files;  // made in the folder
    std::string pattern = "Terrain/L$(LEVEL)/$(COL)_$(ROW).dds";
    bool volume = false;  // the folder as volume, the root path below it
    bool levels = true;  // false: no level list
};

struct SparingCase {
    const char* name;
    RecordTree tree;
    // Paths (relative to the folder) the sparing probe queries in vain.
    std::vector<std::string> queriedInVain;
    bool isDirectory;
};

void PrintTo(const SparingCase& sparing, std::ostream* stream)
{
    *stream << sparing.name;
}

struct Outcome {
    int result = 0;
    bool configured = false;
    std::string rootPath;
    Notices progress;  // the notices of level 2 and 5
    std::vector<std::string> notFound;  // the "File %s not found" paths
};

class SparingConfigure : public ::testing::TestWithParam<SparingCase> {
protected:
    SparingConfigure()
    {
        for (const std::string& file : GetParam().tree.files)
            m_dir.makeFile(file);
    }

    std::string inDir(const std::string& relative) const { return m_dir.path() + "/" + relative; }

    // Configures a fresh record of the case, sparingly or not.
    Outcome configure(bool sparingly, bool* isDirectory = nullptr) const
    {
        const RecordTree& setup = GetParam().tree;
        GridRecords records;
        records.setName("grid");
        records.setPattern(setup.pattern.c_str());
        records.addLevels(2);
        if (!setup.levels)
            records.removeLevelList();  // no name is built
        if (setup.volume)
            records.setVolume(m_dir.path().c_str());
        if (!setup.rootPath.empty())
            records.setRootPath(setup.volume ? ("/" + setup.rootPath).c_str() : inDir(setup.rootPath).c_str());
        for (std::size_t i = 0; i < setup.searchDirectories.size(); ++i)
            records.setSearchDirectory(static_cast<int>(i), inDir(setup.searchDirectories[i]).c_str());
        TestGridDataset dataset(records.grid());

        Outcome outcome;
        zuTesting::NoticeCapture capture;
        outcome.result = sparingly ? dataset.preConfigureSparingly(isDirectory) : dataset.preConfigure();
        const std::string notFound = "File ";
        for (const auto& notice : capture.notices()) {
            if (notice.level == 3 && notice.text.compare(0, notFound.size(), notFound) == 0)
                outcome.notFound.push_back(notice.text.substr(notFound.size(), notice.text.size() - notFound.size() -
                                                                                    std::string(" not found").size()));
            else
                outcome.progress.emplace_back(notice.level, notice.text);
        }
        outcome.configured = dataset.isConfigured();
        outcome.rootPath = records.getRootPath();
        return outcome;
    }

    TempDir m_dir;
};

TEST_P(SparingConfigure, EndsAsPreConfigureWithTheQueriesThatDecide)
{
    bool isDirectory = !GetParam().isDirectory;
    const Outcome sparing = configure(true, &isDirectory);
    const Outcome full = configure(false);
    EXPECT_EQ(sparing.result, full.result);
    EXPECT_EQ(sparing.configured, full.configured);
    EXPECT_EQ(sparing.rootPath, full.rootPath);
    EXPECT_EQ(sparing.progress, full.progress);
    std::vector<std::string> expected;
    for (const std::string& path : GetParam().queriedInVain)
        expected.push_back(inDir(path));
    EXPECT_EQ(sparing.notFound, expected);
    EXPECT_EQ(isDirectory, GetParam().isDirectory);
}

const SparingCase kCases[] = {
    // The tile paths do not begin with "data": no candidate can cut, so the
    // probe queries nothing, where preConfigure's tries every directory.
    {"NothingCanBeCut", {"data", {"s1", "s2", "s3"}, {"data/keep", "s2/keep"}}, {}, true},
    {"CutWhenTheTileIsNowhere", {"terrain", {"other"}, {"terrain/keep"}}, {"other/Terrain/L0/0_0.dds"}, true},
    {"TileInASearchDirectoryCutsNothing", {"terrain", {"s1", "s2"}, {"terrain/keep", "s2/Terrain/L0/0_0.dds"}},
     {"s1/Terrain/L0/0_0.dds"}, true},
    {"TileInTheRootIsCut", {"terrain", {"s1", "s2", "s3"}, {"terrain/Terrain/L0/0_0.dds"}},
     {"s1/Terrain/L0/0_0.dds", "s2/Terrain/L0/0_0.dds", "s3/Terrain/L0/0_0.dds"}, true},
    {"WithoutSearchDirectories", {"terrain", {}, {"terrain/Terrain/L0/0_0.dds"}}, {}, true},
    // A search directory inside the dataset's directory whose name begins
    // with its last component cuts as the root does: nothing to query.
    {"SearchDirectoryThatCutsAsTheRoot", {"terrain", {"terrain/terrain-patches"}, {"terrain/keep"}}, {}, true},
    {"VolumeStopsTheOverlapStep", {"terrain", {"s1"}, {"terrain/keep"}, "Terrain/$(LEVEL).dds", true}, {}, true},
    {"ProbeWithoutName", {"terrain", {"s1"}, {"terrain/keep"}, "Terrain/$(LEVEL).dds", false, false}, {}, true},
    // The module takes any existing path; the caller learns it is no directory.
    {"RootThatIsAFile", {"terrain", {"s1"}, {"terrain"}}, {"s1/Terrain/L0/0_0.dds"}, false},
    {"MissingRoot", {"terrain", {"s1"}, {"s1/keep"}}, {}, false},
    {"NoDirectory", {"", {"s1"}, {"s1/keep"}}, {}, false},
};

INSTANTIATE_TEST_SUITE_P(Records, SparingConfigure, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SparingCase>& info) { return std::string(info.param.name); });

TEST(SparingConfigureNotices, PreConfigureTriesEveryDirectoryWhereTheSparingOneQueriesNone)
{
    // The difference the sparing probe makes, shown on preConfigure's side:
    // the first case above, where preConfigure looks in all four places.
    TempDir dir;
    dir.makeDir("data");
    GridRecords records;
    records.setName("grid");
    records.setPattern("Terrain/L$(LEVEL)/$(COL)_$(ROW).dds");
    records.addLevels(1);
    records.setRootPath((dir.path() + "/data").c_str());
    for (int i = 0; i < 3; ++i)
        records.setSearchDirectory(i, (dir.path() + "/s" + std::to_string(i + 1)).c_str());
    TestGridDataset dataset(records.grid());
    zuTesting::NoticeCapture capture;
    EXPECT_EQ(KR_SUCCESS, dataset.preConfigure());
    int notFound = 0;
    for (const auto& notice : capture.notices())
        notFound += notice.level == 3 ? 1 : 0;
    EXPECT_EQ(4, notFound);
}

}  // namespace
