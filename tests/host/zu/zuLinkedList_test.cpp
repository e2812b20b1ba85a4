// The host's own linked list (the instance list of the C-runtime-only
// builds), tested here where GoogleTest runs.
#include "zuLinkedList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> contents(const zuLinkedList<int>& list)
{
    std::vector<int> result;
    for (int value : list)
        result.push_back(value);
    return result;
}

TEST(ZuLinkedList, KeepsOrderAndPositions)
{
    zuLinkedList<int> list;
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.begin() == list.end());
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(list.tryPushBack(i));
    EXPECT_EQ(4u, list.size());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), contents(list));

    zuLinkedList<int>::const_iterator second = ++list.begin();
    zuLinkedList<int>::const_iterator third = second;
    ++third;
    // Erasing one element leaves the positions of the others valid.
    EXPECT_TRUE(list.erase(second) == third);
    EXPECT_EQ(2, *third);
    ASSERT_TRUE(list.tryPushBack(4));
    EXPECT_EQ(2, *third);
    EXPECT_EQ((std::vector<int>{0, 2, 3, 4}), contents(list));
    list.erase(list.begin());
    EXPECT_TRUE(list.begin() == third);
    EXPECT_EQ(3u, list.size());
    EXPECT_TRUE(zuLinkedList<int>::const_iterator() == zuLinkedList<int>::const_iterator());
}

}  // namespace
