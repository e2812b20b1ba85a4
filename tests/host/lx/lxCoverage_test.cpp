/*
 * Checks that a coverage returns its origin and extent as given, a negative extent included, and
 * holds a counted reference to its coordinate system.
 */
#include "lxCoverage.h"
#include "lxCoordSys.h"

#include <gtest/gtest.h>

namespace {

TEST(lxCoverage, StoresItsAreaAndCoordinateSystem)
{
    lxCoverage* coverage = new lxCoverage;
    coverage->set(10.0, 40.0, 8.0, -2.0);
    EXPECT_EQ(10.0, coverage->getOriginX());
    EXPECT_EQ(40.0, coverage->getOriginY());
    EXPECT_EQ(8.0, coverage->getExtentX());
    EXPECT_EQ(-2.0, coverage->getExtentY());

    lxCoordSys* coordSys = new lxCoordSys;
    coordSys->setName("EPSG:4326");
    // The test's own reference keeps the system readable after the coverage has released its one.
    coordSys->ref();
    coverage->setCoordSys(coordSys);
    EXPECT_EQ(coordSys, coverage->getCoordSys());
    EXPECT_EQ(2, coordSys->getRef());
    coverage->unref();
    EXPECT_EQ(1, coordSys->getRef());
    coordSys->unref();
}

}  // namespace
