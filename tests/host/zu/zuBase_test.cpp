/*
 * Tests what a zuBase object carries: a copied name, a user data list made on demand, the answers
 * about its class record, and its membership in a record's instance list. Each test gets one fresh
 * object, whose count is zero, so the single unref in TearDown destroys it. The built-in record
 * can be hidden for the whole process, and TearDown shows it again so that no later test finds it
 * missing.
 */
#include "zuBase.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The using declarations make the registration methods public, so a test can decide when the
// object joins or leaves a list.
class Named : public zuBase {
public:
    Named() = default;
    using zuBase::registerInstance;
    using zuBase::unregisterInstance;

protected:
    ~Named() override = default;
};

class zuBaseTest : public ::testing::Test {
protected:
    void SetUp() override { m_object = new Named; }
    void TearDown() override
    {
        zuTesting::hideBuiltInClassTypes(false);
        m_object->unref();
    }
    Named* m_object = nullptr;
};

TEST_F(zuBaseTest, NameIsCopiedAndCanBeCleared)
{
    EXPECT_EQ(nullptr, m_object->getName());
    std::string name = "first";
    m_object->setName(name.c_str());
    // Same length as "first", so the string is overwritten in place and a merely stored pointer
    // would now read "xxxxx".
    name = "xxxxx";
    EXPECT_STREQ("first", m_object->getName());
    // The argument points into the object's own buffer, so the old name must not be released
    // before it is copied.
    m_object->setName(m_object->getName());  // its own name
    EXPECT_STREQ("first", m_object->getName());
    // An empty name is kept as a name; only null removes it.
    m_object->setName("");
    EXPECT_STREQ("", m_object->getName());
    m_object->setName(nullptr);
    EXPECT_EQ(nullptr, m_object->getName());
}

TEST_F(zuBaseTest, UserDataListIsMadeOnRequest)
{
    EXPECT_EQ(nullptr, m_object->getUserDataList(false));
    zuUserDataList* list = m_object->getUserDataList(true);
    ASSERT_NE(nullptr, list);
    // Asking again returns the existing list instead of replacing it.
    EXPECT_EQ(list, m_object->getUserDataList(true));
    EXPECT_EQ(list, static_cast<const zuBase*>(m_object)->getUserDataList());
    m_object->deleteUserDataList();
    EXPECT_EQ(nullptr, m_object->getUserDataList(false));
}

TEST_F(zuBaseTest, AnswersWithTheBuiltInRecord)
{
    zuBase::ClassType* record = zuBase::getStaticClassType();
    ASSERT_NE(nullptr, record);
    EXPECT_STREQ("zuBase", record->getName());
    EXPECT_EQ(nullptr, record->getBaseClassType());
    EXPECT_EQ(record, zuBase::getStaticClassType());
    EXPECT_EQ(record, zuClassType::find("zuBase"));
    EXPECT_EQ(record, m_object->getClassType());
    EXPECT_TRUE(m_object->isOfClassType(record));
    EXPECT_TRUE(m_object->isExactClassType(record));

    // The new record has the object's record as its base. The relation runs only from derived to
    // base, so the object is not of the derived type.
    zuClassType* derived = new zuBase::ClassType("zuBaseTest.Derived", record, zuFunctorR<zuBase*>(), true, false);
    EXPECT_FALSE(m_object->isOfClassType(derived));
    EXPECT_FALSE(m_object->isExactClassType(derived));
    delete derived;
}

TEST_F(zuBaseTest, HiddenBuiltInRecordAnswersNull)
{
    zuTesting::hideBuiltInClassTypes(true);
    EXPECT_TRUE(zuTesting::builtInClassTypesHidden());
    EXPECT_EQ(nullptr, zuBase::getStaticClassType());
    EXPECT_EQ(nullptr, m_object->getClassType());
    // The two tests differ on null: no object is of a null type, but with the record hidden the
    // object's own class type is null and thus exactly equal.
    EXPECT_FALSE(m_object->isOfClassType(nullptr));
    EXPECT_TRUE(m_object->isExactClassType(nullptr));
    zuTesting::hideBuiltInClassTypes(false);
    EXPECT_NE(nullptr, zuBase::getStaticClassType());
}

TEST_F(zuBaseTest, RegisterAndUnregisterInstance)
{
    zuBase::ClassType* record = new zuBase::ClassType("zuBaseTest.Tracked", nullptr, zuFunctorR<zuBase*>(), true, false);
    m_object->registerInstance(record);
    EXPECT_EQ(1u, record->size_instance(true));
    m_object->unregisterInstance(record);
    EXPECT_TRUE(record->empty_instance(true));
    m_object->unregisterInstance(record);  // not listed: harmless
    // A null record is accepted by both calls and ignored.
    m_object->registerInstance(nullptr);
    m_object->unregisterInstance(nullptr);
    EXPECT_TRUE(record->empty_instance(false));
    delete record;
}

}  // namespace
