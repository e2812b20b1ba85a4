/*
 * Exercises class records that can create objects through a factory and keep a list of their
 * registered instances. The fixture makes a fresh record for each test, tracked and creatable, and
 * deletes it afterwards. Items enter the list in their constructor and leave it in their
 * destructor, so they must be released before their record is deleted. The list is guarded by a
 * recursive lock, which a thread must hold while it walks the list if others may change it.
 */
#include "zuBase.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Keeps the record pointer so that the destructor leaves the same list the constructor joined. The
// destructor is protected, so an item's life ends through unref.
class Item : public zuBase {
public:
    explicit Item(zuBase::ClassType* record, const char* name = nullptr) : m_record(record)
    {
        // The name is set before registration, because other threads can look the item up by name
        // as soon as it is listed.
        setName(name);
        registerInstance(m_record);
    }
    static Item* create() { return new Item(nullptr, "made"); }

protected:
    ~Item() override { unregisterInstance(m_record); }

private:
    zuBase::ClassType* m_record;
};

// An object that joins a list but does not leave it by itself.
class Loose : public zuBase {
public:
    Loose() = default;
    using zuBase::registerInstance;

protected:
    ~Loose() override = default;
};

zuBase* makeNothing()
{
    return nullptr;
}

class zuBaseClassTypeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last two arguments switch on instance tracking and creation through the factory;
        // other tests pass false to turn one or both off.
        m_record = new zuBase::ClassType("zuBaseClassTypeTest.Item", zuBase::getStaticClassType(),
                                         zuFunctorR<zuBase*>(&Item::create), true, true);
        ASSERT_NE(nullptr, m_record);
    }
    void TearDown() override { delete m_record; }

    zuBase::ClassType* m_record = nullptr;
};

TEST_F(zuBaseClassTypeTest, FindClassTypeOnlyGivesClassTypeRecords)
{
    EXPECT_EQ(m_record, zuBase::ClassType::findClassType("zuBaseClassTypeTest.Item"));
    // This name is registered, but its record is a plain zuClassType, so findClassType must answer
    // null rather than hand it out as the derived type.
    zuClassType* plain = new zuClassType("zuBaseClassTypeTest.Plain", nullptr);
    EXPECT_EQ(nullptr, zuBase::ClassType::findClassType("zuBaseClassTypeTest.Plain"));
    EXPECT_EQ(nullptr, zuBase::ClassType::findClassType("missing"));
    delete plain;
    EXPECT_TRUE(m_record->isOfClassType(zuBase::getStaticClassType()));
}

TEST_F(zuBaseClassTypeTest, FactoryIsCopiedAndCalledOnlyWhenCreatable)
{
    // The functor passed in SetUp was a temporary, so the record must hold its own copy; functors
    // on the same function compare equal.
    EXPECT_TRUE(m_record->getFactory() == zuFunctorR<zuBase*>(&Item::create));
    zuBase* made = m_record->createInstance();
    ASSERT_NE(nullptr, made);
    EXPECT_STREQ("made", made->getName());
    made->unref();

    zuBase::ClassType* closed =
        new zuBase::ClassType("zuBaseClassTypeTest.Closed", nullptr, zuFunctorR<zuBase*>(&Item::create), true, false);
    // The factory itself would work; the false creatable flag alone stops it from being called.
    EXPECT_EQ(nullptr, closed->createInstance());
    delete closed;

    zuBase::ClassType* empty =
        new zuBase::ClassType("zuBaseClassTypeTest.Empty", nullptr, zuFunctorR<zuBase*>(&makeNothing), true, true);
    // A null result from the factory is passed on to the caller.
    EXPECT_EQ(nullptr, empty->createInstance());
    delete empty;
}

TEST_F(zuBaseClassTypeTest, InstanceListLookups)
{
    EXPECT_TRUE(m_record->empty_instance(true));
    EXPECT_EQ(m_record->begin_instance(), m_record->end_instance());
    Item* first = new Item(m_record, "twin");
    Item* second = new Item(m_record, "other");
    Item* third = new Item(m_record, "twin");
    Item* unnamed = new Item(m_record);

    EXPECT_EQ(4u, m_record->size_instance(true));
    EXPECT_FALSE(m_record->empty_instance(false));
    struct Case {
        const char* name;
        zuBase* expected;
    };
    // Names match in full and with case. Of two items called "twin" the one registered first wins,
    // and neither an empty nor a null name finds the unnamed item.
    const Case cases[] = {
        {"twin", first}, {"other", second}, {"TWIN", nullptr}, {"twi", nullptr}, {"", nullptr}, {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(c.expected, m_record->findInstance(c.name, true));
        // The flag must not alter the answer.
        EXPECT_EQ(c.expected, m_record->findInstance(c.name, false));
    }

    // The last unref runs the destructor, which unlists the item, so the next lookup reaches the
    // other "twin".
    first->unref();
    EXPECT_EQ(third, m_record->findInstance("twin", true));
    second->unref();
    third->unref();
    unnamed->unref();
    EXPECT_TRUE(m_record->empty_instance(true));
}

TEST_F(zuBaseClassTypeTest, UntrackedRecordListsNothing)
{
    zuBase::ClassType* untracked =
        new zuBase::ClassType("zuBaseClassTypeTest.Untracked", nullptr, zuFunctorR<zuBase*>(), false, false);
    // Registering with an untracked record is allowed but adds nothing to its list.
    Item* item = new Item(untracked, "x");
    EXPECT_EQ(0u, untracked->size_instance(true));
    EXPECT_EQ(nullptr, untracked->findInstance("x", true));
    item->unref();
    delete untracked;
}

TEST_F(zuBaseClassTypeTest, LockCallsAreCountedAndTheLockIsRecursive)
{
    zuTesting::resetCallCounters();
    m_record->lock_instance(true);
    m_record->lock_instance(false);
    // Guarded operations on the thread that holds the lock do not block.
    EXPECT_EQ(0u, m_record->size_instance(true));
    m_record->unlock_instance(false);
    m_record->unlock_instance(true);
    // Exactly the two direct calls are counted; size_instance(true) in between adds to neither
    // counter.
    EXPECT_EQ(2u, zuTesting::getLockInstanceCalls());
    EXPECT_EQ(2u, zuTesting::getUnlockInstanceCalls());
    zuTesting::resetCallCounters();
    EXPECT_EQ(0u, zuTesting::getLockInstanceCalls());
}

TEST_F(zuBaseClassTypeTest, DestroyingTheRecordLeavesRegisteredObjectsAlone)
{
    zuBase::ClassType* record =
        new zuBase::ClassType("zuBaseClassTypeTest.Gone", nullptr, zuFunctorR<zuBase*>(), true, false);
    // An Item would not do here, since its destructor would use the record after it was deleted.
    Loose* object = new Loose;
    object->registerInstance(record);
    delete record;
    // The object is still alive with its count untouched, so the record neither took a reference
    // nor released one.
    EXPECT_EQ(0, object->getRef());
    object->unref();
}

TEST_F(zuBaseClassTypeTest, ConcurrentRegistrationAndLookup)
{
    const int kThreads = 8;
    const int kRounds = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            const std::string name = "worker" + std::to_string(t);
            for (int i = 0; i < kRounds; ++i) {
                // Each thread uses its own name and has one item at a time, so the lookup below
                // can only find that item although eight threads share the list.
                Item* item = new Item(m_record, name.c_str());
                EXPECT_EQ(item, m_record->findInstance(name.c_str(), true));
                // Held for the whole walk, because another thread's registration or release could
                // otherwise change the list under the iterator.
                m_record->lock_instance(true);
                for (auto it = m_record->begin_instance(); it != m_record->end_instance(); ++it)
                    EXPECT_NE(nullptr, *it);
                m_record->unlock_instance(true);
                item->unref();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(m_record->empty_instance(true));
}

}  // namespace
