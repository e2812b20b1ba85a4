/*
 * Checks that a level list keeps levels in the order added and owns one reference to each, given
 * back by clear() or by its destructor. An add that is refused or fails must leave both the list
 * and the level as they were.
 */
#include "lxLevel.h"
#include "lxLevelList.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

namespace {

TEST(lxLevelList, HoldsCountedReferencesInOrder)
{
    lxLevelList* list = new lxLevelList;
    list->ref();
    lxLevel* first = new lxLevel;
    lxLevel* second = new lxLevel;
    // Counts start at zero, so `first` has 1 here and 2 once added, while `second` has just the
    // list's 1.
    first->ref();
    EXPECT_TRUE(list->addLevel(first));
    EXPECT_TRUE(list->addLevel(second));
    EXPECT_FALSE(list->addLevel(nullptr));
    EXPECT_EQ(2, list->getNumLevels());
    EXPECT_EQ(first, list->getLevel(0));
    EXPECT_EQ(second, list->getLevel(1));
    EXPECT_EQ(nullptr, list->getLevel(2));
    EXPECT_EQ(nullptr, list->getLevel(-1));
    EXPECT_EQ(2, first->getRef());
    EXPECT_EQ(1, second->getRef());

    list->clear();  // releases both; `second` had no other holder
    EXPECT_EQ(0, list->getNumLevels());
    EXPECT_EQ(1, first->getRef());

    EXPECT_TRUE(list->addLevel(first));
    list->unref();  // the destructor releases the level
    EXPECT_EQ(1, first->getRef());
    first->unref();
}

TEST(lxLevelList, AddLevelFailsWhenTheListCannotGrow)
{
    lxLevelList* list = new lxLevelList;
    lxLevel* level = new lxLevel;
    level->ref();
    // Growing the list needs a raw block. When that fails, the level must not stay counted, or its
    // last unref() would not free it.
    zuTesting::failNextRawBlock();
    EXPECT_FALSE(list->addLevel(level));
    EXPECT_EQ(0, list->getNumLevels());
    EXPECT_EQ(1, level->getRef());
    level->unref();
    list->unref();
}

}  // namespace
