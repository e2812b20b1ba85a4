/*
 * Checks that a converter keeps its coordinate system alive by a counted reference and passes
 * conversions on to it. Objects start with a count of zero, setCoordSys adds one to the new system
 * and drops the old one's, and the converter's end releases the last. Without a system the
 * conversions fail.
 */
#include "krCoordConverter.h"
#include "krCoordSys.h"
#include "krTesting.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to the base. The protected destructor rules out delete from outside, so tests end
// an object through unref.
class PlainCoordSys : public krCoordSys {
public:
    PlainCoordSys() = default;

protected:
    ~PlainCoordSys() override = default;
};

class Converter : public krCoordConverter {
public:
    Converter() = default;

protected:
    ~Converter() override = default;
};

TEST(krCoordConverter, HoldsACountedReferenceToItsSystem)
{
    // The live count may include objects from elsewhere, so it is compared with its starting
    // value.
    const int liveConverters = krTesting::getLiveCoordConverters();
    PlainCoordSys* a = new PlainCoordSys;
    PlainCoordSys* b = new PlainCoordSys;
    // The test's own references keep both systems alive, and their counts readable, after the
    // converter lets go.
    a->ref();
    b->ref();
    Converter* converter = new Converter;
    EXPECT_EQ(liveConverters + 1, krTesting::getLiveCoordConverters());
    EXPECT_EQ(nullptr, converter->getCoordSys());

    const krCoordConverter::GeoRef origin{10.0, 20.0};
    EXPECT_EQ(1, converter->setCoordSys(a, &origin));
    EXPECT_EQ(a, converter->getCoordSys());
    EXPECT_EQ(2, a->getRef());
    EXPECT_EQ(1, converter->setCoordSys(a, nullptr));  // the same system again
    EXPECT_EQ(2, a->getRef());
    EXPECT_EQ(1, converter->setCoordSys(b, nullptr));
    EXPECT_EQ(1, a->getRef());
    EXPECT_EQ(2, b->getRef());
    EXPECT_EQ(1, converter->setCoordSys(nullptr, nullptr));
    EXPECT_EQ(nullptr, converter->getCoordSys());
    EXPECT_EQ(1, b->getRef());

    converter->setCoordSys(a, nullptr);
    converter->unref();  // releases its reference to a
    EXPECT_EQ(liveConverters, krTesting::getLiveCoordConverters());
    EXPECT_EQ(1, a->getRef());
    a->unref();
    b->unref();
}

TEST(krCoordConverter, ASystemLivesAsLongAsItsConverter)
{
    const int liveSystems = krTesting::getLiveCoordSystems();
    Converter* converter = new Converter;
    // The converter's reference is the only one here, so releasing the converter must destroy the
    // system too.
    converter->setCoordSys(new PlainCoordSys, nullptr);
    EXPECT_EQ(liveSystems + 1, krTesting::getLiveCoordSystems());
    converter->unref();
    EXPECT_EQ(liveSystems, krTesting::getLiveCoordSystems());
}

TEST(krCoordConverter, ConvertsByItsSystemAndNotWithoutOne)
{
    Converter* converter = new Converter;
    const zuVec3<double> point(10.0, 20.0, 3.0);
    zuVec3<double> out(-1.0, -1.0, -1.0);
    EXPECT_FALSE(converter->toGeodetic(point, &out));
    EXPECT_FALSE(converter->fromGeodetic(point, &out));
    EXPECT_EQ(-1.0, out.x());
    PlainCoordSys* geographic = new PlainCoordSys;
    converter->setCoordSys(geographic, nullptr);
    ASSERT_TRUE(converter->fromGeodetic(point, &out));
    EXPECT_EQ(10.0, out.x());
    EXPECT_EQ(20.0, out.y());
    ASSERT_TRUE(converter->toGeodetic(point, &out));
    EXPECT_EQ(3.0, out.z());
    // A null output is refused here, whereas a coordinate system itself takes it as a request to
    // convert in place.
    EXPECT_FALSE(converter->toGeodetic(point, nullptr));
    converter->unref();
}

}  // namespace
