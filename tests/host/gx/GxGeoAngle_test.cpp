/*
 * Checks how an angle in decimal degrees is split into whole degrees, minutes and seconds. One
 * test runs a table of plain, borderline and unusable angles, and the other sweeps from -180 to
 * 180 and adds the parts up again. The degrees alone carry the sign, so minutes and seconds stay
 * non-negative.
 */
#include "GxGeoAngle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(GxGeoAngle, SplitsIntoDegreesMinutesSeconds)
{
    struct Case {
        double angle;
        bool ok;
        int degrees;
        int minutes;
        int wholeSeconds;
        int tenths;
    };
    // The accepted range is the same on both sides of zero: -2147483648 is refused although an int
    // can hold it.
    const Case cases[] = {
        {0.0, true, 0, 0, 0, 0},
        {-33.5, true, -33, 30, 0, 0},
        {-122.5, true, -122, 30, 0, 0},
        {45.25, true, 45, 15, 0, 0},
        {10.0 + 12.96 / 3600.0, true, 10, 0, 12, 9},    // no rounding up to 13.0
        {-(10.0 + 12.96 / 3600.0), true, -10, 0, 12, 9},
        {12.0 + 34.0 / 60.0 + 56.7 / 3600.0, true, 12, 34, 56, 7},
        {-0.5, true, 0, 30, 0, 0},                      // an int cannot keep the sign of -0
        {std::nextafter(1.0, 0.0), true, 0, 59, 59, 9}, // never 60 minutes or seconds
        {2147483647.5, true, 2147483647, 30, 0, 0},
        {2147483648.0, false, 0, 0, 0, 0},
        {-2147483648.0, false, 0, 0, 0, 0},
        {1e300, false, 0, 0, 0, 0},
        {kNaN, false, 0, 0, 0, 0},
        {kInf, false, 0, 0, 0, 0},
        {-kInf, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        // No case expects 99, so a refused angle must be seen to write zero to all three outputs.
        int degrees = 99;
        int minutes = 99;
        double seconds = 99.0;
        EXPECT_EQ(c.ok, GxGeoAngle(c.angle).GetDMS(degrees, minutes, seconds));
        EXPECT_EQ(c.degrees, degrees);
        EXPECT_EQ(c.minutes, minutes);
        EXPECT_EQ(c.wholeSeconds, static_cast<int>(std::trunc(seconds)));
        // Truncating keeps 12.96 seconds at 12 whole and 9 tenths, where rounding would give 13.0.
        EXPECT_EQ(c.tenths, static_cast<int>(std::trunc((seconds - std::trunc(seconds)) * 10.0)));
        EXPECT_GE(seconds, 0.0);
        EXPECT_LT(seconds, 60.0);
    }
}

TEST(GxGeoAngle, PartsAddUpToTheAngle)
{
    for (double angle = -180.0; angle <= 180.0; angle += 0.0137) {
        SCOPED_TRACE(testing::Message() << "angle " << angle);
        int degrees = 0;
        int minutes = 0;
        double seconds = 0.0;
        ASSERT_TRUE(GxGeoAngle(angle).GetDMS(degrees, minutes, seconds));
        EXPECT_GE(minutes, 0);
        EXPECT_LE(minutes, 59);
        // Compared without sign: -33.5 splits into -33 and 30, and 33 + 30 / 60 is 33.5. Angles
        // between -1 and 0 fit too, though their degrees are a plain 0.
        const double magnitude = std::abs(degrees) + minutes / 60.0 + seconds / 3600.0;
        EXPECT_NEAR(std::fabs(angle), magnitude, 1e-9);
        EXPECT_EQ(static_cast<int>(std::trunc(angle)), degrees);
    }
    EXPECT_EQ(-33.5, GxGeoAngle(-33.5).getDegrees());
}

}  // namespace
