// The smoke suite's program: every case, then a check that no tracked
// allocation, raw block or host object outlived them.
#include "minitest.h"
#include "zuTesting.h"

MT_CASE(nothingIsLeftAlive)
{
    MT_CHECK_EQ(0, zuTesting::getLiveTrackedAllocations());
    MT_CHECK_EQ(0, zuTesting::getLiveRawBlocks());
    MT_CHECK_EQ(0, zuTesting::getLiveMemBaseObjects());
}

int main(int argc, char** argv)
{
    return minitest::main(argc, argv);
}
