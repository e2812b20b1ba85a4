// The per-level transform, seen through the coordinate tokens of the tiles'
// file names.
#include "gridrecords.h"
#include "krCoordSysAutoConfig.h"
#include "krdbmdefs.h"
#include "lxCoordSys.h"
#include "lxCoverage.h"
#include "testgriddataset.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct Point {
    double x;
    double y;
};

// Degrees, minutes, seconds and tenths of both axes: accurate to 0.1".
const char* const kDmsPattern =
    "$(LONDEG) $(LONMIN) $(LONSEC) $(LONSEC10) $(LATDEG) $(LATMIN) $(LATSEC) $(LATSEC10)";
const double kTolerance = 0.1 / 3600.0 + 1e-12;

class GridDatasetTransform : public ::testing::Test {
protected:
    GridDatasetTransform() : dataset(records.grid())
    {
        records.setPattern(kDmsPattern);
        records.addLevel("4x2", 2, 4);  // level 0: 2 rows, 4 columns
        records.addLevel("1x1", 1, 1);  // level 1
    }

    void configure() { ASSERT_EQ(KR_SUCCESS, dataset.preConfigure()); }

    // The tile's corner as its tokens give it (angles not negative).
    Point corner(int level, int col, int row)
    {
        const std::string name = dataset.pathFor(level, col, row);
        int lonDeg = 0, lonMin = 0, lonSec = 0, lonTenth = 0;
        int latDeg = 0, latMin = 0, latSec = 0, latTenth = 0;
        if (std::sscanf(name.c_str(), "%d %d %d %d %d %d %d %d", &lonDeg, &lonMin, &lonSec, &lonTenth,
                        &latDeg, &latMin, &latSec, &latTenth) != 8) {
            ADD_FAILURE() << "no coordinates in " << name;
            return {-1.0, -1.0};
        }
        return {lonDeg + lonMin / 60.0 + (lonSec + lonTenth / 10.0) / 3600.0,
                latDeg + latMin / 60.0 + (latSec + latTenth / 10.0) / 3600.0};
    }

    void expectCorner(int level, int col, int row, double x, double y)
    {
        SCOPED_TRACE("tile " + std::to_string(level) + ", " + std::to_string(col) + ", " + std::to_string(row));
        const Point p = corner(level, col, row);
        EXPECT_NEAR(x, p.x, kTolerance);
        EXPECT_NEAR(y, p.y, kTolerance);
    }

    GridRecords records;
    TestGridDataset dataset;
};

TEST_F(GridDatasetTransform, CoverageDividedIntoTheLevelsTiles)
{
    records.setCoverage(10.0, 40.0, 8.0, 2.0);
    configure();
    expectCorner(0, 0, 0, 10.0, 40.0);
    expectCorner(0, 1, 1, 12.0, 41.0);  // steps 2.0 and 1.0
    expectCorner(0, 3, 0, 16.0, 40.0);
    expectCorner(0, 4, 2, 18.0, 42.0);  // not validated against the grid
    expectCorner(1, 1, 1, 18.0, 42.0);  // one tile: the far corner
}

TEST_F(GridDatasetTransform, NegativeStepBecomesOneAndZeroStaysZero)
{
    records.setCoverage(10.0, 40.0, 8.0, -4.0);
    configure();
    expectCorner(0, 1, 1, 12.0, 41.0);  // step y 1.0, not -2.0

    records.setCoverage(10.0, 40.0, 0.0, 2.0);
    configure();
    dataset.pathFor(1, 0, 0);
    expectCorner(0, 3, 1, 10.0, 41.0);
}

TEST_F(GridDatasetTransform, GeographicOrMissingSystemUsesTheCoverageAsItIs)
{
    records.setCoverage(10.0, 40.0, 8.0, 2.0, "EPSG:4326");
    configure();
    expectCorner(0, 1, 1, 12.0, 41.0);

    records.coverage()->setCoordSys(nullptr);
    configure();
    EXPECT_EQ(nullptr, dataset.getGridCoordSys());
    dataset.pathFor(1, 0, 0);
    expectCorner(0, 1, 1, 12.0, 41.0);
}

TEST_F(GridDatasetTransform, ProjectedCornersAreConvertedAfterTheFarCornerIsFormed)
{
    const double originX = 1000000.0, originY = 2000000.0, extentX = 500000.0, extentY = 3000000.0;
    records.setCoverage(originX, originY, extentX, extentY, "EPSG:3857");
    configure();

    // The expected corners, from the same coordinate system.
    lxCoordSys* record = new lxCoordSys;
    record->ref();
    record->setName("EPSG:3857");
    krCoordSysAutoConfig* mercator = new krCoordSysAutoConfig;
    mercator->ref();
    ASSERT_EQ(1, mercator->setLxCoordSys(record));
    zuVec3<double> origin(originX, originY, 0.0);
    zuVec3<double> farCorner(originX + extentX, originY + extentY, 0.0);
    mercator->toGeodetic(origin, nullptr);
    mercator->toGeodetic(farCorner, nullptr);
    mercator->unref();
    record->unref();

    expectCorner(1, 0, 0, origin[0], origin[1]);
    expectCorner(1, 1, 1, farCorner[0], farCorner[1]);
    // Level 0 halves the geodetic extent: the projected midpoint would lie elsewhere.
    expectCorner(0, 2, 1, (origin[0] + farCorner[0]) / 2.0, (origin[1] + farCorner[1]) / 2.0);
}

TEST_F(GridDatasetTransform, LevelWithoutTileCountsLeavesThePreviousTransform)
{
    records.setCoverage(10.0, 40.0, 8.0, 2.0);
    configure();
    expectCorner(0, 1, 1, 12.0, 41.0);
    expectCorner(9, 1, 1, 12.0, 41.0);   // no level 9
    expectCorner(-1, 1, 1, 12.0, 41.0);
}

TEST_F(GridDatasetTransform, SetOncePerChangeOfLevel)
{
    records.setCoverage(10.0, 40.0, 8.0, 2.0);
    configure();
    expectCorner(0, 1, 1, 12.0, 41.0);

    // The coverage changes under the dataset: the same level keeps its transform.
    records.coverage()->set(20.0, 50.0, 8.0, 2.0);
    expectCorner(0, 1, 1, 12.0, 41.0);
    expectCorner(1, 0, 0, 20.0, 50.0);
    expectCorner(0, 1, 1, 22.0, 51.0);
}

TEST_F(GridDatasetTransform, FirstCallSetsTheTransformWhateverItsLevel)
{
    // Level -1 is this grid's first level, and configuring made no probe
    // (no directory): the first call is at level -1 and must set the
    // transform all the same.
    records.setFirstLevel(-1);
    records.setCoverage(10.0, 40.0, 8.0, 2.0);
    configure();
    expectCorner(-1, 1, 1, 12.0, 41.0);
    expectCorner(0, 1, 1, 18.0, 42.0);

    // A copy made before any call sets it on its own first call too.
    TestGridDataset fresh(records.grid());
    ASSERT_EQ(KR_SUCCESS, fresh.preConfigure());
    TestGridDataset copy(fresh);
    EXPECT_EQ("12 0 0 0 41 0 0 0", copy.pathFor(-1, 1, 1));
}

TEST_F(GridDatasetTransform, WithoutCoverageTheUnitSquareIsDivided)
{
    configure();
    EXPECT_EQ("** ** ** ** ** ** ** **", dataset.pathFor(0, 1, 1));

    // A coverage that arrives later is not used before the level changes, so
    // the transform set without one shows: (1 / 4, 1 / 2).
    records.setCoverage(10.0, 40.0, 8.0, 2.0);
    configure();
    expectCorner(0, 1, 1, 0.25, 0.5);
    expectCorner(0, 3, 1, 0.75, 0.5);
}

}  // namespace
