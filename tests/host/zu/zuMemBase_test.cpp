/*
 * Tests reference-counted objects whose memory comes from the class's own operator new, which
 * records sizes and can be made to fail once. Objects start with a count of zero and destroy
 * themselves in unref, so the tests watch the number of live objects to see when that happens.
 */
#include "zuMemBase.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

namespace {

class Counted : public zuMemBase {
public:
    Counted() = default;
    double payload[4] = {};

protected:
    // Protected, so outside code cannot delete the object or put it on the stack; unref is the way
    // to end it.
    ~Counted() override = default;
};

TEST(zuMemBase, NewObjectStartsAtZeroAndDiesOnLastUnref)
{
    const int live = zuTesting::getLiveMemBaseObjects();
    Counted* object = new Counted;
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(live + 1, zuTesting::getLiveMemBaseObjects());
    EXPECT_EQ(0, object->getRef());
    EXPECT_EQ(1, object->ref());
    EXPECT_EQ(2, object->ref());
    EXPECT_EQ(1, object->unref());
    EXPECT_EQ(live + 1, zuTesting::getLiveMemBaseObjects());
    EXPECT_EQ(0, object->unref());
    EXPECT_EQ(live, zuTesting::getLiveMemBaseObjects());
}

TEST(zuMemBase, UnrefOfAFreshObjectDestroysIt)
{
    const int live = zuTesting::getLiveMemBaseObjects();
    Counted* object = new Counted;
    ASSERT_NE(nullptr, object);
    // The count goes from 0 to -1, so destruction cannot depend on reaching exactly zero. The
    // object is gone once unref returns.
    EXPECT_EQ(-1, object->unref());
    EXPECT_EQ(live, zuTesting::getLiveMemBaseObjects());
}

TEST(zuMemBase, RecordsTheRequestedSize)
{
    Counted* object = new Counted;
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(sizeof(Counted), object->getSizeRequested());
    EXPECT_GE(object->getSizeAllocated(), object->getSizeRequested());
    object->unref();
}

TEST(zuMemBase, NestedNewKeepsBothSizes)
{
    struct Outer : zuMemBase {
        explicit Outer(Counted* inner) : inner(inner) {}
        // Takes over the inner object without calling ref, so this one unref destroys it.
        ~Outer() override { inner->unref(); }
        Counted* inner;
        char padding[100] = {};
    };
    // Since C++17 the outer memory is allocated before the inner object is made, and the outer
    // constructor runs last. A size remembered in one shared place would by then be the inner one.
    Outer* outer = new Outer(new Counted);
    ASSERT_NE(nullptr, outer);
    EXPECT_EQ(sizeof(Outer), outer->getSizeRequested());
    EXPECT_EQ(sizeof(Counted), outer->inner->getSizeRequested());
    outer->unref();
}

TEST(zuMemBase, InjectedFailureYieldsNullOnce)
{
    const int live = zuTesting::getLiveMemBaseObjects();
    zuTesting::failNextMemBaseNew();
    Counted* failed = new Counted;
    EXPECT_EQ(nullptr, failed);
    EXPECT_EQ(live, zuTesting::getLiveMemBaseObjects());

    // The injected failure applies to one allocation only, so this one succeeds.
    Counted* next = new Counted;
    ASSERT_NE(nullptr, next);
    next->unref();
}

}  // namespace
