/*
 * Checks a coordinate system that takes its projection from the name in a record: EPSG:4326 leaves
 * points in degrees, EPSG:3857 converts between Web Mercator metres and degrees. The fixture holds
 * one system and one record, and a test must configure the system before it converts points. A
 * conversion works in place when its output pointer is null and otherwise leaves the input alone.
 * Refused names and points must leave the earlier state as it was.
 */
#include "krCoordSysAutoConfig.h"
#include "lxCoordSys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The sphere radius in metres that Web Mercator uses; the expected map coordinates are multiples
// of it.
const double kRadius = 6378137.0;
const double kPi = std::acos(-1.0);

class krCoordSysAutoConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_system = new krCoordSysAutoConfig;
        m_record = new lxCoordSys;
    }
    void TearDown() override
    {
        m_record->unref();
        m_system->unref();
    }
    // Renames the one shared record and applies it again, so repeated calls also test changing a
    // system that is already configured.
    int configure(const char* name)
    {
        m_record->setName(name);
        return m_system->setLxCoordSys(m_record);
    }

    krCoordSysAutoConfig* m_system = nullptr;
    lxCoordSys* m_record = nullptr;
};

TEST_F(krCoordSysAutoConfigTest, KnownNamesConfigureAndOthersChangeNothing)
{
    EXPECT_FALSE(m_system->isProjected());
    EXPECT_EQ(1, configure("EPSG:3857"));
    EXPECT_TRUE(m_system->isProjected());
    // Runs while the system is projected, so a refusal that fell back to the geographic default
    // would be noticed. Names are matched by case. The cast gives the null entry the type of the
    // others, without which the list's element type could not be deduced.
    for (const char* name : {"EPSG:9999", "epsg:4326", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(name ? name : "(null)");
        EXPECT_EQ(-32767, configure(name));
        EXPECT_TRUE(m_system->isProjected());
    }
    EXPECT_EQ(-32767, m_system->setLxCoordSys(nullptr));
    EXPECT_TRUE(m_system->isProjected());
    EXPECT_EQ(1, configure("EPSG:4326"));
    EXPECT_FALSE(m_system->isProjected());
    // The record's name only selects the projection: the system does not take it as its own, so a
    // lookup by that name finds nothing.
    EXPECT_EQ(nullptr, m_system->getName());
    EXPECT_EQ(nullptr, krCoordSys::find("EPSG:4326"));
}

TEST_F(krCoordSysAutoConfigTest, GeographicLeavesPointsAsTheyAre)
{
    ASSERT_EQ(1, configure("EPSG:4326"));
    zuVec3<double> point(-122.5, 37.75, 0.0);
    EXPECT_TRUE(m_system->toGeodetic(point, nullptr));
    EXPECT_EQ(-122.5, point.x());
    EXPECT_EQ(37.75, point.y());
}

TEST_F(krCoordSysAutoConfigTest, WebMercatorGivesDegrees)
{
    ASSERT_EQ(1, configure("EPSG:3857"));
    const double edge = kPi * kRadius;  // the projection's x at 180 degrees
    struct Case {
        double x, y;
        double longitude, latitude;
    };
    // Longitude is linear in x, so half the edge gives 90 degrees. Latitude is not: y equal to the
    // edge gives about 85.05 degrees, not 90.
    const Case cases[] = {
        {0.0, 0.0, 0.0, 0.0},
        {edge, 0.0, 180.0, 0.0},
        {-edge / 2.0, 0.0, -90.0, 0.0},
        {0.0, edge, 0.0, 85.0511287798066},  // the square map's top edge
        {0.0, -edge, 0.0, -85.0511287798066},
        {1113194.9079327357, 6446275.841017158, 10.0, 50.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // The height of 5 has to pass through unchanged, as only x and y are projected.
        zuVec3<double> point(c.x, c.y, 5.0);
        EXPECT_TRUE(m_system->toGeodetic(point, nullptr));  // in place
        EXPECT_NEAR(c.longitude, point.x(), 1e-9);
        EXPECT_NEAR(c.latitude, point.y(), 1e-9);
        EXPECT_EQ(5.0, point.z());

        zuVec3<double> in(c.x, c.y, 0.0);
        zuVec3<double> out;
        EXPECT_TRUE(m_system->toGeodetic(in, &out));
        EXPECT_EQ(c.x, in.x());
        EXPECT_NEAR(c.longitude, out.x(), 1e-9);
        EXPECT_NEAR(c.latitude, out.y(), 1e-9);
    }
}

TEST_F(krCoordSysAutoConfigTest, WebMercatorRoundTripsAndRefusesNonFinitePoints)
{
    ASSERT_EQ(1, configure("EPSG:3857"));
    for (double latitude = -80.0; latitude <= 80.0; latitude += 10.0) {
        SCOPED_TRACE(latitude);
        // The forward projection, y = R * ln(tan(pi / 4 + latitude / 2)), with halving and the
        // change to radians joined in the division by 360. Latitude 0 gives ln(1), so y is 0.
        const double y = kRadius * std::log(std::tan(kPi / 4.0 + latitude * kPi / 360.0));
        zuVec3<double> point(kRadius * 0.5, y, 0.0);
        ASSERT_TRUE(m_system->toGeodetic(point, nullptr));
        EXPECT_NEAR(latitude, point.y(), 1e-9);
        // An x of half the radius is an angle of 0.5 radians, about 28.65 degrees.
        EXPECT_NEAR(0.5 * 180.0 / kPi, point.x(), 1e-9);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    zuVec3<double> bad(nan, 0.0, 0.0);
    EXPECT_FALSE(m_system->toGeodetic(bad, nullptr));
    // NaN is unequal to itself, so it needs isnan. The valid y must survive as well, since a
    // refused point is not half converted.
    EXPECT_TRUE(std::isnan(bad.x()));
    EXPECT_EQ(0.0, bad.y());
}

TEST_F(krCoordSysAutoConfigTest, FromGeodeticIsTheInverse)
{
    // system, longitude, latitude, x, y
    struct Case {
        const char* system;
        double longitude, latitude;
        double x, y;
    };
    const double edge = kPi * kRadius;
    const Case cases[] = {
        {"EPSG:4326", -122.5, 37.75, -122.5, 37.75},
        {"EPSG:4326", 180.0, -90.0, 180.0, -90.0},
        {"EPSG:3857", 0.0, 0.0, 0.0, 0.0},
        {"EPSG:3857", 180.0, 0.0, edge, 0.0},
        {"EPSG:3857", 0.0, 85.0511287798066, 0.0, edge},
        {"EPSG:3857", 10.0, 50.0, 1113194.9079327357, 6446275.841017158},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.system << " " << c.longitude << "," << c.latitude);
        // The same system is configured anew for each case, so the table also covers the switch
        // from geographic to projected.
        ASSERT_EQ(1, configure(c.system));
        zuVec3<double> in(c.longitude, c.latitude, 5.0);
        zuVec3<double> out;
        ASSERT_TRUE(m_system->fromGeodetic(in, &out));
        // The tolerance is in metres for the projected cases, hence wider than the one in degrees
        // used on the way back.
        EXPECT_NEAR(c.x, out.x(), 1e-6);
        EXPECT_NEAR(c.y, out.y(), 1e-6);
        EXPECT_EQ(5.0, out.z());
        EXPECT_TRUE(m_system->toGeodetic(out, nullptr));
        EXPECT_NEAR(c.longitude, out.x(), 1e-9);
        EXPECT_NEAR(c.latitude, out.y(), 1e-9);
    }
    // The poles and points that are no numbers have no place on the map.
    ASSERT_EQ(1, configure("EPSG:3857"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The projection's y grows without bound towards the poles. With a rounded pi the tangent at
    // 90 degrees is huge but finite, so a check for an infinite result would not be enough to
    // refuse it.
    for (double pole : {90.0, -90.0}) {
        zuVec3<double> point(1.0, pole, 0.0);
        EXPECT_FALSE(m_system->fromGeodetic(point, nullptr));
        EXPECT_EQ(pole, point.y());  // unchanged
    }
    for (const zuVec3<double>& bad : {zuVec3<double>(nan, 0.0, 0.0), zuVec3<double>(0.0, nan, 0.0)}) {
        // Converting in place needs a point that can be written, and the list's elements are
        // const.
        zuVec3<double> point = bad;
        EXPECT_FALSE(m_system->fromGeodetic(point, nullptr));
    }
}

}  // namespace
