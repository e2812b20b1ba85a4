/*
 * Tests the global registry that class records join when constructed and leave when deleted, and
 * the chain of base records that type checks follow. Other records may already be registered, so
 * counts and positions are taken relative to the number found at the start. A derived record
 * points at its base, so the tests delete derived records first.
 */
#include "zuClassType.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(zuClassType, RegistryFindsRecordsByExactNameInRegistrationOrder)
{
    const unsigned int before = zuClassType::getNumClassTypes();
    std::string name = "zuClassTypeTest.Base";
    zuClassType* base = new zuClassType(name.c_str(), nullptr);
    name = "overwritten";  // the record keeps its own copy
    zuClassType* derived = new zuClassType("zuClassTypeTest.Derived", base);
    ASSERT_NE(nullptr, base);
    ASSERT_NE(nullptr, derived);

    EXPECT_STREQ("zuClassTypeTest.Base", base->getName());
    EXPECT_EQ(base, derived->getBaseClassType());
    EXPECT_EQ(before + 2, zuClassType::getNumClassTypes());
    // New records go to the end: with n records before, base sits at n, derived at n + 1, and n +
    // 2 is out of range and gives null.
    EXPECT_EQ(base, zuClassType::getClassTypeAt(before));
    EXPECT_EQ(derived, zuClassType::getClassTypeAt(before + 1));
    EXPECT_EQ(nullptr, zuClassType::getClassTypeAt(before + 2));

    EXPECT_EQ(base, zuClassType::find("zuClassTypeTest.Base"));
    EXPECT_EQ(derived, zuClassType::find("zuClassTypeTest.Derived"));
    // Neither different case nor a mere prefix matches, and a null name finds nothing.
    EXPECT_EQ(nullptr, zuClassType::find("zuclasstypetest.base"));
    EXPECT_EQ(nullptr, zuClassType::find("zuClassTypeTest"));
    EXPECT_EQ(nullptr, zuClassType::find(nullptr));

    delete derived;
    EXPECT_EQ(nullptr, zuClassType::find("zuClassTypeTest.Derived"));
    EXPECT_EQ(before + 1, zuClassType::getNumClassTypes());
    delete base;
    EXPECT_EQ(before, zuClassType::getNumClassTypes());
}

TEST(zuClassType, IsOfClassTypeWalksTheBaseChain)
{
    zuClassType* root = new zuClassType("zuClassTypeTest.Root", nullptr);
    zuClassType* middle = new zuClassType("zuClassTypeTest.Middle", root);
    zuClassType* leaf = new zuClassType("zuClassTypeTest.Leaf", middle);
    zuClassType* other = new zuClassType("zuClassTypeTest.Other", nullptr);

    // A record counts as its own type, and leaf reaches root in two steps through middle. The walk
    // never goes down to derived records, and null matches nothing even though every chain ends
    // there.
    EXPECT_TRUE(leaf->isOfClassType(leaf));
    EXPECT_TRUE(leaf->isOfClassType(middle));
    EXPECT_TRUE(leaf->isOfClassType(root));
    EXPECT_FALSE(root->isOfClassType(leaf));
    EXPECT_FALSE(leaf->isOfClassType(other));
    EXPECT_FALSE(leaf->isOfClassType(nullptr));

    delete other;
    delete leaf;
    delete middle;
    delete root;
}

TEST(zuClassType, InjectedFailureYieldsNullOnceAndRegistersNothing)
{
    const unsigned int before = zuClassType::getNumClassTypes();
    zuTesting::failNextClassTypeNew();
    // When a non-throwing operator new returns null, the constructor is skipped, so nothing can
    // enter the registry.
    zuClassType* failed = new zuClassType("zuClassTypeTest.Failed", nullptr);
    EXPECT_EQ(nullptr, failed);
    EXPECT_EQ(before, zuClassType::getNumClassTypes());
    EXPECT_EQ(nullptr, zuClassType::find("zuClassTypeTest.Failed"));

    // The failure was used up by the previous attempt, so the same name now registers normally.
    zuClassType* next = new zuClassType("zuClassTypeTest.Failed", nullptr);
    ASSERT_NE(nullptr, next);
    delete next;
}

}  // namespace
