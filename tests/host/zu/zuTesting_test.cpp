/*
 * Tests the test hooks themselves, as other tests rely on a clean start: armed failures can be
 * disarmed and call counters go back to zero. Both tests make real session, allocation and class
 * record calls and look at how the hooks affect or count them.
 */
#include "zuAlloc.h"
#include "zuClassType.h"
#include "zuTesting.h"
#include "zut.h"

#include <gtest/gtest.h>

namespace {

TEST(zuTesting, ClearInjectedFailuresDisarmsEveryHook)
{
    zuTesting::failNextMemBaseNew();
    zuTesting::failNextClassTypeNew();
    zuTesting::failNextSessionBegin();
    zuTesting::failNextRawBlock();
    zuTesting::failNextTrackedMalloc();
    zuTesting::clearInjectedFailures();

    // The calls from here on take the session, raw block, tracked allocation and class record
    // paths; a hook still armed there would make its call fail.
    EXPECT_EQ(1, zut::initializeClassSessionBegin("t"));
    zut::initializeClassSessionEnd();
    void* block = zuAllocRaw::mallocBlock(4);
    EXPECT_NE(nullptr, block);
    zuAllocRaw::freeBlock(block, 4);
    void* tracked = zuAllocRef::malloc(4, "t.cpp", 1);
    EXPECT_NE(nullptr, tracked);
    zuAllocRef::free(tracked, "t.cpp", 2);
    zuClassType* record = new zuClassType("zuTestingTest.Record", nullptr);
    EXPECT_NE(nullptr, record);
    delete record;
}

TEST(zuTesting, ResetCallCountersZeroesEveryCounter)
{
    zuTesting::resetCallCounters();
    zut::initializeClassSessionBegin("t");
    zut::initializeClassSessionEnd();
    zuAllocRaw::freeBlock(zuAllocRaw::mallocBlock(1), 1);
    zuAllocRef::free(zuAllocRef::malloc(1, "t.cpp", 1), "t.cpp", 1);
    // The counters must read 1 first, as zeros after the second reset would otherwise prove
    // nothing.
    EXPECT_EQ(1u, zuTesting::getSessionBeginCalls());
    EXPECT_EQ(1u, zuTesting::getSessionEndCalls());
    EXPECT_EQ(1u, zuTesting::getRawBlockCalls());
    EXPECT_EQ(1u, zuTesting::getTrackedMallocCalls());
    zuTesting::resetCallCounters();
    EXPECT_EQ(0u, zuTesting::getSessionBeginCalls());
    EXPECT_EQ(0u, zuTesting::getSessionEndCalls());
    EXPECT_EQ(0u, zuTesting::getRawBlockCalls());
    EXPECT_EQ(0u, zuTesting::getTrackedMallocCalls());
    EXPECT_EQ(0u, zuTesting::getLockInstanceCalls());
    EXPECT_EQ(0u, zuTesting::getUnlockInstanceCalls());
}

}  // namespace
