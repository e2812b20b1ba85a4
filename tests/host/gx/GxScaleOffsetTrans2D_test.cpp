/*
 * Checks a 2D transform that scales a point, rotates it about the origin and then adds an offset.
 * The tests cover the default state, the order of the three steps, an infinite scale, and a clone
 * that outlives changes to its source. Each sets the parameters with one Set call and reads the
 * result through TransformTo's two output arguments.
 */
#include "GxScaleOffsetTrans2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

TEST(GxScaleOffsetTrans2D, DefaultIsTheIdentity)
{
    const GxScaleOffsetTrans2D transform;
    double x = 0.0;
    double y = 0.0;
    EXPECT_TRUE(transform.TransformTo(3.5, -2.0, x, y));
    EXPECT_EQ(3.5, x);
    EXPECT_EQ(-2.0, y);
}

TEST(GxScaleOffsetTrans2D, ScalesRotatesThenOffsets)
{
    // The arc cosine of -1 is pi, so this is a turn of 90 degrees in radians.
    const double kQuarterTurn = std::acos(-1.0) / 2.0;
    struct Case {
        double offsetX, offsetY, scaleX, scaleY, rotation;
        double x, y;
        double expectedX, expectedY;
    };
    // The fourth case fixes the order of steps: (1, 1) scales to (2, 3), turns to (-3, 2) and
    // moves by (1, 2) to (-2, 4). A zero scale is accepted and sends the point to the offset.
    const Case cases[] = {
        {10.0, 40.0, 2.0, 1.0, 0.0, 3.0, 1.0, 16.0, 41.0},
        {0.0, 0.0, 0.25, 0.5, 0.0, 4.0, 2.0, 1.0, 1.0},
        {-180.0, -90.0, 0.0, 0.0, 0.0, 7.0, 9.0, -180.0, -90.0},
        {1.0, 2.0, 2.0, 3.0, kQuarterTurn, 1.0, 1.0, 1.0 - 3.0, 2.0 + 2.0},
        {0.0, 0.0, 1.0, 1.0, 2.0 * kQuarterTurn, 1.0, 0.0, -1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offsetX << "," << c.offsetY << " rotation " << c.rotation);
        GxScaleOffsetTrans2D transform;
        EXPECT_TRUE(transform.Set(c.offsetX, c.offsetY, c.scaleX, c.scaleY, c.rotation));
        EXPECT_EQ(c.offsetX, transform.getOffsetX());
        EXPECT_EQ(c.offsetY, transform.getOffsetY());
        EXPECT_EQ(c.scaleX, transform.getScaleX());
        EXPECT_EQ(c.scaleY, transform.getScaleY());
        EXPECT_EQ(c.rotation, transform.getRotation());
        double x = 0.0;
        double y = 0.0;
        EXPECT_TRUE(transform.TransformTo(c.x, c.y, x, y));
        // The cosine of a rounded quarter turn is tiny but not zero, so rotated results are
        // compared with a tolerance.
        EXPECT_NEAR(c.expectedX, x, 1e-12);
        EXPECT_NEAR(c.expectedY, y, 1e-12);
    }
}

TEST(GxScaleOffsetTrans2D, UnrotatedAxesStayApart)
{
    // An infinite scale on one axis does not spill into the other.
    GxScaleOffsetTrans2D transform;
    // A rotation formula applied at angle 0 would multiply the infinite y by a sine of 0 and turn
    // x into NaN. Here x must stay 5 + 2 * 1 = 7.
    transform.Set(5.0, 6.0, 1.0, std::numeric_limits<double>::infinity(), 0.0);
    double x = 0.0;
    double y = 0.0;
    transform.TransformTo(2.0, 1.0, x, y);
    EXPECT_EQ(7.0, x);
    EXPECT_TRUE(std::isinf(y));
}

TEST(GxScaleOffsetTrans2D, CloneIsAnIndependentCopy)
{
    GxScaleOffsetTrans2D transform;
    transform.Set(1.0, 2.0, 3.0, 4.0, 0.5);
    // The caller owns the clone, and the smart pointer deletes it through the base class.
    std::unique_ptr<GxTransform2D> clone(transform.Clone());
    ASSERT_NE(nullptr, clone);
    auto* copy = dynamic_cast<GxScaleOffsetTrans2D*>(clone.get());
    ASSERT_NE(nullptr, copy);
    // Overwriting the source makes any state shared with the clone show up below.
    transform.Set(0.0, 0.0, 1.0, 1.0, 0.0);

    EXPECT_EQ(1.0, copy->getOffsetX());
    EXPECT_EQ(0.5, copy->getRotation());
    double x = 0.0;
    double y = 0.0;
    copy->TransformTo(1.0, 1.0, x, y);
    EXPECT_NEAR(1.0 + std::cos(0.5) * 3.0 - std::sin(0.5) * 4.0, x, 1e-12);
    EXPECT_NEAR(2.0 + std::sin(0.5) * 3.0 + std::cos(0.5) * 4.0, y, 1e-12);
}

}  // namespace
