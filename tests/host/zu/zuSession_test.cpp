/*
 * Checks that class-initialization sessions nest: one stays open until each successful begin has
 * its end. The counters also count calls that fail or match nothing, so each test resets them
 * first.
 */
#include "zuTesting.h"
#include "zut.h"

#include <gtest/gtest.h>

namespace {

TEST(zuSession, SessionsNestAndCountCalls)
{
    zuTesting::resetCallCounters();
    EXPECT_FALSE(zut::inInitializeClassSession());
    EXPECT_EQ(1, zut::initializeClassSessionBegin("outer"));
    EXPECT_EQ(1, zut::initializeClassSessionBegin(nullptr));
    EXPECT_TRUE(zut::inInitializeClassSession());
    zut::initializeClassSessionEnd();
    // Two begins and one end leave a depth of one.
    EXPECT_TRUE(zut::inInitializeClassSession());
    zut::initializeClassSessionEnd();
    EXPECT_FALSE(zut::inInitializeClassSession());
    zut::initializeClassSessionEnd();  // unmatched: harmless
    EXPECT_FALSE(zut::inInitializeClassSession());
    EXPECT_EQ(2u, zuTesting::getSessionBeginCalls());
    EXPECT_EQ(3u, zuTesting::getSessionEndCalls());
}

TEST(zuSession, InjectedFailureOpensNoSessionOnce)
{
    zuTesting::resetCallCounters();
    zuTesting::failNextSessionBegin();
    // The injected failure is used up by this one begin, which opens nothing and so needs no end.
    EXPECT_EQ(-32767, zut::initializeClassSessionBegin("failing"));
    EXPECT_FALSE(zut::inInitializeClassSession());
    EXPECT_EQ(1, zut::initializeClassSessionBegin("next"));
    EXPECT_TRUE(zut::inInitializeClassSession());
    zut::initializeClassSessionEnd();
    EXPECT_EQ(2u, zuTesting::getSessionBeginCalls());
}

}  // namespace
