// Test main: runs every test, then fails the run if any tracked allocation,
// raw block or host object is still alive.
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class LeakCheck : public ::testing::Environment {
public:
    void TearDown() override
    {
        EXPECT_EQ(0, zuTesting::getLiveTrackedAllocations()) << "tracked allocations left alive";
        EXPECT_EQ(0, zuTesting::getLiveRawBlocks()) << "raw blocks left alive";
        EXPECT_EQ(0, zuTesting::getLiveMemBaseObjects()) << "host objects left alive";
    }
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new LeakCheck);
    return RUN_ALL_TESTS();
}
