// The host's own array (the list of the C-runtime-only builds), tested
// here where GoogleTest runs: growth, insertion and removal in place,
// copies, and failures that leave the array as it was.
#include "zuArray.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Fails every allocation while `g_refuse` is set.
bool g_refuse = false;

// Reports failure by returning null instead of throwing, which is what the array's try methods
// have to detect. It holds no state of its own, so setting the global flag affects arrays that
// already exist, and deallocate works whatever the flag says.
template <class T>
class RefusingAllocator {
public:
    using value_type = T;
    RefusingAllocator() = default;
    template <class U>
    RefusingAllocator(const RefusingAllocator<U>&) {}
    T* allocate(std::size_t n) { return g_refuse ? nullptr : static_cast<T*>(std::malloc(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) { std::free(p); }
};

using IntArray = zuArray<int, RefusingAllocator<int>>;

// The copy uses the vector's own allocator, so contents can be compared even while g_refuse is
// set.
std::vector<int> contents(const IntArray& array)
{
    return std::vector<int>(array.begin(), array.end());
}

// Counts live copies, so that every element made is also destroyed.
struct Counted {
    static int live;
    int value;
    Counted(int v) : value(v) { ++live; }
    Counted(const Counted& other) : value(other.value) { ++live; }
    // Assignment replaces a value in an existing object, so the number of live objects stays the
    // same.
    Counted& operator=(const Counted&) = default;
    ~Counted() { --live; }
};
int Counted::live = 0;

class ZuArray : public ::testing::Test {
protected:
    // The flag is global and a failed ASSERT leaves a test early, so it is cleared here to keep
    // later tests from being refused memory.
    void TearDown() override { g_refuse = false; }
};

TEST_F(ZuArray, GrowsAndInsertsInPlace)
{
    IntArray array;
    EXPECT_TRUE(array.empty());
    EXPECT_EQ(array.cbegin(), array.cend());
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(array.tryPushBack(i));
    EXPECT_EQ(100u, array.size());
    EXPECT_EQ(99, array.back());
    // 0, 1, 2 becomes 0, -1, 1, 2 and then -2, 0, -1, 1, 2. Each position is taken afresh from
    // cbegin, because an insertion may move the storage.
    ASSERT_TRUE(array.tryInsert(array.cbegin() + 1, -1));
    ASSERT_TRUE(array.tryInsert(array.cbegin(), -2));
    EXPECT_EQ(-2, array[0]);
    EXPECT_EQ(0, array[1]);
    EXPECT_EQ(-1, array[2]);
    EXPECT_EQ(1, array[3]);
    EXPECT_EQ(102u, array.size());
}

TEST_F(ZuArray, InsertingAnElementOfItsOwnCopiesItFirst)
{
    IntArray array;
    ASSERT_TRUE(array.tryPushBack(7));
    ASSERT_TRUE(array.tryPushBack(8));
    ASSERT_TRUE(array.tryPushBack(9));
    ASSERT_TRUE(array.tryPushBack(10));  // full: the next insertion moves the storage
    // The argument refers to the array's own storage, so the value 10 must be saved before the
    // elements move or the old storage is released.
    ASSERT_TRUE(array.tryInsert(array.cbegin(), array[3]));
    EXPECT_EQ((std::vector<int>{10, 7, 8, 9, 10}), contents(array));
    // This time the source lies before the insertion point, and only 8, 9 and 10 shift up.
    ASSERT_TRUE(array.tryInsert(array.cbegin() + 2, array[0]));
    EXPECT_EQ((std::vector<int>{10, 7, 10, 8, 9, 10}), contents(array));
}

TEST_F(ZuArray, EraseMovesTheLaterElementsUp)
{
    IntArray array;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(array.tryPushBack(i));
    // erase returns the position of the element that followed the erased one: 0, 1, 2, 3, 4
    // becomes 0, 2, 3, 4 with the result at 2.
    EXPECT_EQ(array.begin() + 1, array.erase(array.cbegin() + 1));
    array.erase(array.cend() - 1);
    EXPECT_EQ((std::vector<int>{0, 2, 3}), contents(array));
    array.clear();
    EXPECT_TRUE(array.empty());
}

TEST_F(ZuArray, FailedGrowthLeavesTheArrayAsItWas)
{
    IntArray array;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(array.tryPushBack(i));
    g_refuse = true;
    // Relies on four elements filling the first storage exactly; with a larger initial capacity
    // this call would need no memory and would succeed.
    EXPECT_FALSE(array.tryPushBack(4));
    EXPECT_FALSE(array.tryInsert(array.cbegin(), 4));
    EXPECT_FALSE(array.tryReserve(100));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), contents(array));
    array.erase(array.cbegin());
    EXPECT_TRUE(array.tryPushBack(9));  // room left: no allocation
    EXPECT_EQ((std::vector<int>{1, 2, 3, 9}), contents(array));
}

TEST_F(ZuArray, AssignCopiesOrLeavesUnchanged)
{
    IntArray source, target;
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(source.tryPushBack(i));
    ASSERT_TRUE(target.tryPushBack(42));
    g_refuse = true;
    // Ten elements do not fit the storage of a one-element array, so the assignment has to
    // allocate before it gives up the old value 42.
    EXPECT_FALSE(target.tryAssign(source));
    EXPECT_EQ((std::vector<int>{42}), contents(target));
    g_refuse = false;
    EXPECT_TRUE(target.tryAssign(source));
    EXPECT_EQ(contents(source), contents(target));
    EXPECT_TRUE(target.tryAssign(target));
    IntArray shorter;
    ASSERT_TRUE(shorter.tryPushBack(5));
    EXPECT_TRUE(target.tryAssign(shorter));  // within the capacity it has
    EXPECT_EQ((std::vector<int>{5}), contents(target));
}

TEST_F(ZuArray, EveryElementMadeIsDestroyed)
{
    {
        zuArray<Counted> array;
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(array.tryPushBack(Counted(i)));
        // The temporaries die at the end of their statements, so only elements are counted: 20 + 1
        // - 1 = 20. The front goes from 0, 1, 2, -1 to 1, 2, -1, which puts -1 at index 2.
        array.tryInsert(array.cbegin() + 3, Counted(-1));
        array.erase(array.cbegin());
        EXPECT_EQ(20, Counted::live);
        EXPECT_EQ(-1, array[2].value);
    }
    EXPECT_EQ(0, Counted::live);
}

}  // namespace
