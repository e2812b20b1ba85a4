// A grid dataset configured on a fixture tree: tile paths found in a search
// directory and under the root, a miss, the notices, the bounded overload,
// and the geometry queries.
#include "gridrecords.h"
#include "krdbmdefs.h"
#include "krdbmgriddataset.h"
#include "minitest.h"
#include "scratchtree.h"
#include "smokeobjects.h"
#include "zuVec.h"

#include <stdio.h>
#include <string.h>

namespace {

const char* const kPattern = "Terrain/L$(LEVEL)/$(COL)_$(ROW).dds";

// Three levels of 1, 2 and 4 tiles a side over (0, 0)-(8, 8); tiles under
// <tree>/data, one more under <tree>/search.
struct Fixture {
    Fixture()
    {
        records.setName("grid");
        records.setPattern(kPattern);
        records.addLevels(3);
        records.setCoverage(0.0, 0.0, 8.0, 8.0);
        data = tree.makeDir("data");
        search = tree.makeDir("search");
        tree.makeFile("data/Terrain/L0/0_0.dds");
        tree.makeFile("data/Terrain/L2/3_3.dds");
        tree.makeFile("search/Terrain/L1/1_0.dds");
        if (data && search) {
            records.setRootPath(data);
            records.setSearchDirectory(0, search);
        }
    }

    // <directory>/Terrain/... for the expected paths.
    const char* pathUnder(const char* directory, const char* name)
    {
        snprintf(expected, sizeof expected, "%s/%s", directory, name);
        return expected;
    }

    ScratchTree tree;
    GridRecords records;
    const char* data = nullptr;
    const char* search = nullptr;
    char expected[1024];
};

}  // namespace

MT_CASE(gridDatasetResolvesTilePaths)
{
    Fixture fixture;
    MT_REQUIRE(fixture.data != nullptr && fixture.search != nullptr);
    SmokeGridDataset dataset(fixture.records.grid());
    {
        CapturedNotices notices;
        MT_CHECK_EQ(KR_SUCCESS, dataset.preConfigure());
        MT_CHECK(dataset.isConfigured());
        MT_CHECK_STR(fixture.data, fixture.records.getRootPath());  // nothing to cut
        MT_CHECK_STR(kPattern, dataset.getFilenamePattern());
        MT_CHECK(notices.size() >= 1);
        MT_CHECK_EQ(2, notices.level(0));
    }

    char out[1024];
    CapturedNotices notices;
    // In the search directory: found first, no notice.
    MT_CHECK_EQ(KR_SUCCESS, dataset.getFilename(1, 1, 0, out));
    MT_CHECK_STR(fixture.pathUnder(fixture.search, "Terrain/L1/1_0.dds"), out);
    MT_CHECK_EQ(0, notices.size());

    // Under the root, after the search directory was tried in vain.
    MT_CHECK_EQ(KR_SUCCESS, dataset.getFilename(0, 0, 0, out));
    MT_CHECK_STR(fixture.pathUnder(fixture.data, "Terrain/L0/0_0.dds"), out);
    MT_REQUIRE(notices.size() == 1);
    MT_CHECK_EQ(3, notices.level(0));
    char notice[1100];
    snprintf(notice, sizeof notice, "File %s not found", fixture.pathUnder(fixture.search, "Terrain/L0/0_0.dds"));
    MT_CHECK_STR(notice, notices.text(0));
    notices.clear();

    // A miss: every directory tried, a notice each, the last path left.
    MT_CHECK_EQ(KR_FAILURE, dataset.getFilename(2, 1, 1, out));
    MT_CHECK_STR(fixture.pathUnder(fixture.data, "Terrain/L2/1_1.dds"), out);
    MT_CHECK_EQ(2, notices.size());
    notices.clear();

    // The bounded overload: a path that does not fit is not tried.
    char small[8];
    MT_CHECK_EQ(KR_FAILURE, dataset.getFilename(2, 3, 3, small, sizeof small));
    MT_CHECK_STR("", small);
    MT_CHECK_EQ(KR_SUCCESS, dataset.getFilename(2, 3, 3, out, sizeof out));
    MT_CHECK_STR(fixture.pathUnder(fixture.data, "Terrain/L2/3_3.dds"), out);
    char untouched[4] = "abc";
    MT_CHECK_EQ(KR_FAILURE, dataset.getFilename(0, 0, 0, untouched, 0));
    MT_CHECK_STR("abc", untouched);

    // The same paths without touching the file system.
    MT_CHECK_EQ(KR_SUCCESS, dataset.getCandidatePath(0, 0, 0, 1, out, sizeof out));
    MT_CHECK_STR(fixture.pathUnder(fixture.data, "Terrain/L0/0_0.dds"), out);

    // A copy resolves on its own.
    SmokeGridDataset copy(dataset);
    MT_CHECK_EQ(KR_SUCCESS, copy.getFilename(2, 3, 3, out));
    MT_CHECK_STR(fixture.pathUnder(fixture.data, "Terrain/L2/3_3.dds"), out);
}

MT_CASE(gridDatasetAnswersGeometryQueries)
{
    GridRecords records;
    records.setName("grid");
    records.addLevels(3);
    records.setCoverage(0.0, 0.0, 8.0, 8.0);
    SmokeGridDataset dataset(records.grid());

    MT_CHECK_EQ(0, dataset.getFirstLevel());
    MT_CHECK_EQ(2, dataset.getLastLevel());
    MT_CHECK_EQ(3, dataset.getNumLevels());
    MT_CHECK(dataset.levelExists(2));
    MT_CHECK(!dataset.levelExists(3));
    MT_CHECK(dataset.cellExists(2, 3, 3));
    MT_CHECK(!dataset.cellExists(2, 4, 0));

    int rows = 0, columns = 0;
    MT_CHECK_EQ(1, dataset.getLevelDimensions(2, &rows, &columns));
    MT_CHECK_EQ(4, rows);
    MT_CHECK_EQ(4, columns);
    dataset.getMaxDimensions(&rows, &columns);
    MT_CHECK_EQ(4, rows);

    zuVec2<double> min, max;
    dataset.getGridExtents(&min, &max);
    MT_CHECK_EQ(0.0, min.x());
    MT_CHECK_EQ(8.0, max.y());
    MT_CHECK_EQ(KR_SUCCESS, dataset.getTileExtents(1, 1, 0, &min, &max));
    MT_CHECK_EQ(4.0, min.x());
    MT_CHECK_EQ(0.0, min.y());
    MT_CHECK_EQ(8.0, max.x());
    MT_CHECK_EQ(4.0, max.y());
    zuVec2<double> center;
    MT_CHECK_EQ(KR_SUCCESS, dataset.getTileCenter(2, 0, 0, &center));
    MT_CHECK_EQ(1.0, center.x());

    int parentColumn = -1, parentRow = -1;
    MT_CHECK_EQ(KR_SUCCESS, dataset.getParentTile(2, 3, 2, &parentColumn, &parentRow));
    MT_CHECK_EQ(1, parentColumn);
    MT_CHECK_EQ(1, parentRow);
    int column = -1, row = -1;
    MT_CHECK(dataset.getClosestTile(2, zuVec2<double>(7.5, 0.5), &column, &row));
    MT_CHECK_EQ(3, column);
    MT_CHECK_EQ(0, row);
}
