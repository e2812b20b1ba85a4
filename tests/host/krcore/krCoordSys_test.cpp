/*
 * Checks the lookup of live coordinate systems by name and the base class's geographic behaviour,
 * which copies points unchanged. Naming a system makes it findable, and renaming or destroying it
 * takes the old name away at once.
 */
#include "krCoordSys.h"
#include "krTesting.h"

#include <gtest/gtest.h>

namespace {

class PlainCoordSys : public krCoordSys {
public:
    PlainCoordSys() = default;

protected:
    ~PlainCoordSys() override = default;
};

TEST(krCoordSys, LiveNamedSystemsAreFoundByName)
{
    const int live = krTesting::getLiveCoordSystems();
    PlainCoordSys* unnamed = new PlainCoordSys;
    PlainCoordSys* first = new PlainCoordSys;
    PlainCoordSys* twin = new PlainCoordSys;
    EXPECT_EQ(live + 3, krTesting::getLiveCoordSystems());
    first->setName("krCoordSysTest:1");
    // Names need not be unique. The lookup returns the first system while it lives, and the twin
    // once it is gone.
    twin->setName("krCoordSysTest:1");

    EXPECT_EQ(first, krCoordSys::find("krCoordSysTest:1"));
    // Lookup is by exact case, and a null name finds nothing, even with an unnamed system alive.
    EXPECT_EQ(nullptr, krCoordSys::find("krcoordsystest:1"));
    EXPECT_EQ(nullptr, krCoordSys::find(nullptr));
    first->unref();
    EXPECT_EQ(twin, krCoordSys::find("krCoordSysTest:1"));
    twin->setName("krCoordSysTest:renamed");
    EXPECT_EQ(nullptr, krCoordSys::find("krCoordSysTest:1"));
    EXPECT_EQ(twin, krCoordSys::find("krCoordSysTest:renamed"));
    twin->unref();
    // Nobody called ref on these systems, so one unref destroys each.
    unnamed->unref();
    EXPECT_EQ(live, krTesting::getLiveCoordSystems());
}

TEST(krCoordSys, GeographicBaseLeavesPointsAsTheyAre)
{
    PlainCoordSys* system = new PlainCoordSys;
    EXPECT_FALSE(system->isProjected());

    zuVec3<double> point(12.5, -33.25, 7.0);
    EXPECT_TRUE(system->toGeodetic(point, nullptr));
    EXPECT_EQ(12.5, point.x());
    EXPECT_EQ(-33.25, point.y());

    zuVec3<double> out(1.0, 2.0, 3.0);
    EXPECT_TRUE(system->toGeodetic(point, &out));
    EXPECT_EQ(12.5, out.x());
    EXPECT_EQ(-33.25, out.y());
    EXPECT_EQ(7.0, out.z());
    system->unref();
}

}  // namespace
