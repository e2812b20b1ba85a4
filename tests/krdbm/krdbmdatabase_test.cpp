// The database class's registration, the database object and its dataset
// list.
#include "krdbmdatabase.h"
#include "krdbmdataset.h"
#include "lxDatabase.h"
#include "zuTesting.h"
#include "zut.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

// Owns a reference-counted object through unref() instead of delete. A fresh object has a count of
// 0 and one unref() ends it, so a pointer from create() can go straight into the unique_ptr
// without a ref() first.
struct Unref {
    void operator()(const zuMemBase* object) const
    {
        if (object)
            object->unref();
    }
};
using DatabasePtr = std::unique_ptr<krDBMDatabase, Unref>;

// Gives a registered database, or null when create() yields null. Without a name argument setName
// is not called, and such a database is the one that find(nullptr, 0) returns.
DatabasePtr makeDatabase(const char* name = nullptr)
{
    DatabasePtr database(krDBMDatabase::create());
    if (database && name)
        database->setName(name);
    return database;
}

// Derived to gain a public default constructor, so that datasets can live on the stack or in an
// array. Lists hold pointers to them and do not delete them.
class TestDataset : public krDBMDataset {
public:
    TestDataset() = default;
};

// The list as its readers see it; getDataset and the count must agree with
// the positions.
std::vector<krDBMDataset*> listOf(krDBMDatabase& database)
{
    // Copies the pointers, so the result stays usable after the database's list changes or moves
    // its storage.
    std::vector<krDBMDataset*> result(database.begin_dataset(), database.end_dataset());
    // The checks are EXPECT and not ASSERT because a fatal assertion needs a function returning
    // void, and this one returns the list.
    EXPECT_EQ(result.size(), database.getNumDatasets());
    EXPECT_EQ(result.size(), database.size_dataset());
    EXPECT_EQ(result.empty(), database.empty_dataset());
    for (std::size_t i = 0; i < result.size(); ++i)
        EXPECT_EQ(result[i], database.getDataset(static_cast<int>(i)));
    return result;
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Injected failures and call counters are shared state that outlives a test, so each test
        // starts by clearing what an earlier one may have left.
        zuTesting::clearInjectedFailures();
        zuTesting::resetCallCounters();
        // Registration needs no class-initialization session.
        ASSERT_FALSE(zut::inInitializeClassSession());
        ASSERT_EQ(1, krDBMDatabase::initializeClass());
        // initializeClass also returns 1 when the record could not be allocated, so its result
        // alone does not prove that the class is registered. The record has to be looked at as
        // well.
        ASSERT_NE(nullptr, krDBMDatabase::getStaticClassType());
        // The baseline for leak checks, taken before the test makes any object. A test must
        // release its databases before it compares the live count with this value.
        m_liveObjects = zuTesting::getLiveMemBaseObjects();
    }

    void TearDown() override
    {
        // Pending failures and hidden built-in types go first, so that shutting down and the next
        // test's registration meet normal conditions. A test that has shut the class down already
        // is no problem, as a repeated shutdown also returns 1.
        zuTesting::clearInjectedFailures();
        zuTesting::hideBuiltInClassTypes(false);
        krDBMDatabase::shutdownClass();
    }

    int m_liveObjects = 0;
};

TEST_F(DatabaseTest, RecordIsBasedOnZuBaseAndCreatesDatabases)
{
    zuBase::ClassType* const record = krDBMDatabase::getStaticClassType();
    EXPECT_STREQ("krDBMDatabase", record->getName());
    EXPECT_EQ(zuBase::getStaticClassType(), record->getBaseClassType());
    EXPECT_EQ(record, zuBase::ClassType::findClassType("krDBMDatabase"));
    // Registering again keeps the existing record: the pointer compared on the next line is the
    // one taken before this call.
    EXPECT_EQ(1, krDBMDatabase::initializeClass());
    EXPECT_EQ(record, krDBMDatabase::getStaticClassType());
    // The factory kept in the record is create() itself, wrapped as a functor that returns the
    // base type. This is why the results below are cast back to krDBMDatabase.
    EXPECT_TRUE(record->getFactory() == zuFunctorR<zuBase*>(&krDBMDatabase::create));

    // Both ways through the record make a registered database.
    DatabasePtr fromFactory(static_cast<krDBMDatabase*>(record->getFactory()()));
    ASSERT_NE(nullptr, fromFactory);
    DatabasePtr fromRecord(static_cast<krDBMDatabase*>(
        zuBase::ClassType::findClassType("krDBMDatabase")->createInstance()));
    ASSERT_NE(nullptr, fromRecord);
    // An exact count, so it also shows that no database of an earlier test is still registered.
    EXPECT_EQ(2u, krDBMDatabase::size());

    EXPECT_EQ(record, fromFactory->getClassType());
    // The exact check accepts the object's own record and refuses its base, while isOfClassType
    // accepts both.
    EXPECT_TRUE(fromFactory->isExactClassType(record));
    EXPECT_FALSE(fromFactory->isExactClassType(zuBase::getStaticClassType()));
    EXPECT_TRUE(fromFactory->isOfClassType(record));
    EXPECT_TRUE(fromFactory->isOfClassType(zuBase::getStaticClassType()));
}

TEST_F(DatabaseTest, ShutdownClassLeavesLiveDatabasesAlone)
{
    // The database is made before the class is shut down, so it has to survive the loss of its
    // class record.
    DatabasePtr database = makeDatabase("alpha");
    ASSERT_NE(nullptr, database);

    EXPECT_EQ(1, krDBMDatabase::shutdownClass());
    EXPECT_EQ(nullptr, krDBMDatabase::getStaticClassType());
    EXPECT_EQ(nullptr, zuBase::ClassType::findClassType("krDBMDatabase"));
    // The object's class type follows the static record and is null once that is gone. The
    // ancestry check then fails even for zuBase, which is itself still registered.
    EXPECT_EQ(nullptr, database->getClassType());
    EXPECT_FALSE(database->isOfClassType(zuBase::getStaticClassType()));
    EXPECT_EQ(1, krDBMDatabase::shutdownClass());

    // Releasing a database after its class was unregistered must still free it, so the live count
    // returns to the baseline.
    database.reset();
    EXPECT_EQ(m_liveObjects, zuTesting::getLiveMemBaseObjects());

    // Shutting down is not final: a later initializeClass makes a record again.
    EXPECT_EQ(1, krDBMDatabase::initializeClass());
    EXPECT_NE(nullptr, krDBMDatabase::getStaticClassType());
}

TEST_F(DatabaseTest, LookupsOnAnUnregisteredClassAreHarmless)
{
    DatabasePtr database = makeDatabase("alpha");
    krDBMDatabase::shutdownClass();
    // Creating the database and shutting the class down may have taken locks. Resetting here
    // leaves just the lookups below in the counts.
    zuTesting::resetCallCounters();

    EXPECT_TRUE(krDBMDatabase::begin() == krDBMDatabase::end());
    EXPECT_EQ(0u, krDBMDatabase::size());
    EXPECT_TRUE(krDBMDatabase::empty());
    // The database named "alpha" is still alive, but without a class record a lookup finds
    // nothing, with or without an index.
    EXPECT_EQ(nullptr, krDBMDatabase::find("alpha"));
    EXPECT_EQ(nullptr, krDBMDatabase::find("alpha", 0));
    // With no record the lookups return before they lock. Locks and unlocks are both counted, so a
    // lock without its unlock would show too.
    EXPECT_EQ(0u, zuTesting::getLockInstanceCalls());
    EXPECT_EQ(0u, zuTesting::getUnlockInstanceCalls());
}

TEST_F(DatabaseTest, UnallocatableRecordLeavesTheClassUnregistered)
{
    krDBMDatabase::shutdownClass();
    // Armed after the shutdown, so that the failure hits the record that initializeClass is about
    // to allocate. While a record exists, initializeClass would make none and the failure would
    // stay pending.
    zuTesting::failNextClassTypeNew();
    // The return value is 1 although nothing was registered. Callers that need the class must ask
    // for its static type.
    EXPECT_EQ(1, krDBMDatabase::initializeClass());
    EXPECT_EQ(nullptr, krDBMDatabase::getStaticClassType());
    EXPECT_EQ(nullptr, zuBase::ClassType::findClassType("krDBMDatabase"));
}

#ifdef NDEBUG
// Runs where NDEBUG is defined: the assertion is then compiled out and initializeClass carries on
// after its notice. The other kind of build stops at the assertion and is covered by the death
// test below.
TEST_F(DatabaseTest, MissingBaseRecordIsReportedAndTheClassRegistered)
{
    krDBMDatabase::shutdownClass();
    // Hides the record of zuBase from the lookup. The class has to be unregistered first, or
    // initializeClass would find its record and never look for the base.
    zuTesting::hideBuiltInClassTypes(true);
    zuTesting::NoticeCapture capture;
    EXPECT_EQ(1, krDBMDatabase::initializeClass());
    // The notices are copied before the checks, so later ones cannot change the count being
    // tested.
    const auto notices = capture.notices();
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(6, notices[0].level);
    EXPECT_EQ("krDBMDatabase::initializeClass - class type for \"zuBase\" does not exist", notices[0].text);
    ASSERT_NE(nullptr, krDBMDatabase::getStaticClassType());
    // The class is registered without a base, so its record has no parent to walk up to.
    EXPECT_EQ(nullptr, krDBMDatabase::getStaticClassType()->getBaseClassType());
}
#elif GTEST_HAS_DEATH_TEST
// Uses no fixture, because the statement runs in a child process: the shutdown and the hidden
// types end with that process and need no undoing here.
TEST(DatabaseDeathTest, MissingBaseRecordFailsTheAssertion)
{
    // The pattern expects the notice first, then the source file, then the asserted expression.
    // The groups (.|\n)* let these stand on different lines with other text between them.
    EXPECT_DEATH(
        {
            krDBMDatabase::shutdownClass();
            zuTesting::hideBuiltInClassTypes(true);
            krDBMDatabase::initializeClass();
        },
        "krDBMDatabase::initializeClass - class type for \"zuBase\" does not exist"
        "(.|\n)*krdbm/src/lib/libkrdbm/krdbmdatabase\\.cpp(.|\n)*!baseClassType == 0");
}
#endif

TEST_F(DatabaseTest, DatabaseLifeCycleFollowsTheRegistry)
{
    // Counts are compared with this value rather than with fixed numbers, so the test checks the
    // change that one database makes.
    const unsigned int before = krDBMDatabase::size();
    DatabasePtr database(static_cast<krDBMDatabase*>(
        zuBase::ClassType::findClassType("krDBMDatabase")->createInstance()));
    ASSERT_NE(nullptr, database);
    // A new database has no owner yet. Code that calls ref() on it must balance that with an
    // unref() before the final one.
    EXPECT_EQ(0, database->getRef());
    EXPECT_EQ(nullptr, database->getLxHandle());
    EXPECT_TRUE(database->empty_dataset());
    EXPECT_EQ(before + 1, krDBMDatabase::size());
    EXPECT_FALSE(krDBMDatabase::empty());

    // The name is given after registration and the lookups below find it, so find reads the
    // current name of each database instead of one stored at creation.
    database->setName("alpha");
    EXPECT_EQ(database.get(), krDBMDatabase::find("alpha"));
    EXPECT_EQ(database.get(), krDBMDatabase::find("alpha", 0));

    database.reset();  // one unref() ends a fresh database
    EXPECT_EQ(before, krDBMDatabase::size());
    EXPECT_EQ(nullptr, krDBMDatabase::find("alpha"));
    EXPECT_EQ(m_liveObjects, zuTesting::getLiveMemBaseObjects());
}

TEST_F(DatabaseTest, CreateWithoutMemoryYieldsNull)
{
    // Makes the next object allocation fail. create() must then return null without adding an
    // entry to the registry or leaving a half-made object behind.
    zuTesting::failNextMemBaseNew();
    EXPECT_EQ(nullptr, krDBMDatabase::create());
    EXPECT_EQ(0u, krDBMDatabase::size());
    EXPECT_EQ(m_liveObjects, zuTesting::getLiveMemBaseObjects());
}

TEST_F(DatabaseTest, RecordHandleIsStoredAsGiven)
{
    DatabasePtr database = makeDatabase();
    lxDatabase* const record = new lxDatabase;
    ASSERT_NE(nullptr, record);
    database->setLxHandle(record);
    EXPECT_EQ(record, database->getLxHandle());
    // The handle is cleared while the record still exists. The test made the record and ends it
    // itself with the unref() below.
    database->setLxHandle(nullptr);
    EXPECT_EQ(nullptr, database->getLxHandle());
    record->unref();
}

TEST_F(DatabaseTest, DestructionLeavesListedDatasetsAlone)
{
    // Declared before the database, so it outlives it even if an assertion ends the test early.
    TestDataset dataset;
    DatabasePtr database = makeDatabase();
    ASSERT_EQ(1, database->push_back_dataset(&dataset));
    // Kept for comparison only. After reset() the object is gone and the pointer must not be
    // followed.
    const krDBMDatabase* const former = database.get();
    database.reset();
    // Destroying a database does not walk its list, so the dataset keeps the old address. Whoever
    // destroys a database first must clear or replace such back-pointers before they are used.
    EXPECT_EQ(former, dataset.getDatabase());
    EXPECT_EQ(0u, krDBMDatabase::size());
}

TEST_F(DatabaseTest, IterationVisitsEveryRegisteredDatabase)
{
    DatabasePtr a = makeDatabase("a");
    DatabasePtr b = makeDatabase("b");
    // Collected first and checked afterwards, since the test does not rely on the order in which
    // databases are visited.
    std::vector<krDBMDatabase*> visited;
    for (auto it = krDBMDatabase::begin(); it != krDBMDatabase::end(); ++it)
        visited.push_back(*it);
    ASSERT_EQ(2u, visited.size());
    // Two visits, different from each other and each equal to a or b, together prove that both
    // were visited exactly once.
    EXPECT_NE(visited[0], visited[1]);
    for (krDBMDatabase* database : visited)
        EXPECT_TRUE(database == a.get() || database == b.get());
}

// A lookup by name and index passes over the databases whose name differs and counts those that
// match, from 0. The whole name must match, including case.
TEST_F(DatabaseTest, FindNthCountsObjectsOfTheSameNameUnderTheLock)
{
    DatabasePtr first = makeDatabase("shared");
    DatabasePtr second = makeDatabase("other");
    DatabasePtr third = makeDatabase("shared");
    DatabasePtr unnamed = makeDatabase();
    ASSERT_TRUE(first && second && third && unnamed);

    struct Case {
        const char* name;
        int n;
        krDBMDatabase* expected;
    };
    // The names are "shared", "other", "shared" and none, in that order. For "shared" with n = 1
    // the first database is match 0, "other" does not count, and the third is match 1. With n = 2
    // the matches run out and the result is null. A null name matches the database without a name,
    // while an empty string does not.
    const Case cases[] = {
        {"shared", 0, first.get()},   {"shared", 1, third.get()}, {"shared", 2, nullptr},
        {"shared", -1, nullptr},      {"shared", INT_MIN, nullptr}, {"other", 0, second.get()},
        {"SHARED", 0, nullptr},       {"share", 0, nullptr},      {"", 0, nullptr},
        {nullptr, 0, unnamed.get()},  {nullptr, 1, nullptr},
    };
    for (const Case& c : cases) {
        // The null name is replaced for the trace, because a std::string must not be built from a
        // null pointer.
        SCOPED_TRACE(std::string(c.name ? c.name : "(null)") + " #" + std::to_string(c.n));
        // Reset for every row, so the checks below see the locks of one lookup. Each row, also one
        // that finds nothing or has a negative index, must lock once and unlock once.
        zuTesting::resetCallCounters();
        EXPECT_EQ(c.expected, krDBMDatabase::find(c.name, c.n));
        EXPECT_EQ(1u, zuTesting::getLockInstanceCalls());
        EXPECT_EQ(1u, zuTesting::getUnlockInstanceCalls());
    }
    EXPECT_STREQ("shared", krDBMDatabase::find("shared")->getName());
}

// Datasets 1 to 6, and two databases: A, whose list the operations work on,
// and B, whose positions are "another database's".
class DatasetListTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        // The base fixture registers the class, which must come before any database is made.
        DatabaseTest::SetUp();
        m_a = makeDatabase("A");
        m_b = makeDatabase("B");
        ASSERT_TRUE(m_a && m_b);
    }

    void TearDown() override
    {
        // The databases end before the base fixture shuts the class down, so they leave the
        // registry while it still exists.
        m_a.reset();
        m_b.reset();
        DatabaseTest::TearDown();
    }

public:
    // Public, for the operations of the table test.
    krDBMDataset* d(char id) { return &m_datasets[id - '0']; }

    // Turns digits into pointers in the same order: "1423" gives datasets 1, 4, 2 and 3. A digit
    // may occur twice, as in "121", and an empty string gives an empty list.
    std::vector<krDBMDataset*> datasets(const std::string& ids)
    {
        std::vector<krDBMDataset*> result;
        for (char id : ids)
            result.push_back(d(id));
        return result;
    }

    // Appends in the order of the digits. Each insertion also points the dataset at this database,
    // so a dataset filled into two databases names the one filled last.
    void fill(krDBMDatabase& database, const std::string& ids)
    {
        // A failed assertion leaves this helper and marks the test as failed, but the calling test
        // goes on.
        for (char id : ids)
            ASSERT_EQ(1, database.push_back_dataset(d(id)));
    }

    void resetLists()
    {
        // Assigning a new database releases the old one, whose datasets keep their pointers to it.
        // That is why the back-pointers are cleared after both replacements and not left to the
        // databases.
        m_a = makeDatabase("A");
        m_b = makeDatabase("B");
        for (TestDataset& dataset : m_datasets)
            dataset.setDatabase(nullptr);
    }

    DatabasePtr m_a;
    DatabasePtr m_b;
    // Seven entries let the digits '1' to '6' serve as indices directly: '4' - '0' is 4. Entry 0
    // has no digit in these tests.
    TestDataset m_datasets[7];
};

TEST_F(DatasetListTest, NewDatabaseHasAnEmptyList)
{
    EXPECT_EQ(0u, m_a->getNumDatasets());
    EXPECT_TRUE(m_a->empty_dataset());
    // Equal begin and end positions make loops over an empty list end at once.
    EXPECT_TRUE(m_a->begin_dataset() == m_a->end_dataset());
    EXPECT_EQ(nullptr, m_a->getDataset(0));
}

TEST_F(DatasetListTest, EmptyListRefusesWhatNeedsAnEntry)
{
    // The back-pointer is set to B as a marker. Every refused call below must leave it as it is,
    // where a call that changed the dataset before checking would overwrite it.
    d('1')->setDatabase(m_b.get());
    // Index 0 equals the size of an empty list, and addDataset needs an index with an entry to
    // insert before. The first dataset has to come in through push_back_dataset.
    EXPECT_EQ(-32767, m_a->addDataset(d('1'), 0));
    EXPECT_EQ(-32767, m_a->removeDataset(d('1')));
    EXPECT_EQ(-32767, m_a->replaceDataset(d('1'), d('2')));
    // The end position holds no dataset, so there is nothing to erase or replace there.
    EXPECT_EQ(-32767, m_a->erase_dataset(m_a->end_dataset()));
    EXPECT_EQ(-32767, m_a->replace_dataset(d('1'), m_a->end_dataset()));
    EXPECT_TRUE(listOf(*m_a).empty());
    EXPECT_EQ(m_b.get(), d('1')->getDatabase());
    EXPECT_EQ(nullptr, d('2')->getDatabase());

    EXPECT_EQ(1, m_a->push_back_dataset(d('1')));
    EXPECT_EQ(datasets("1"), listOf(*m_a));
    EXPECT_EQ(m_a.get(), d('1')->getDatabase());
}

TEST_F(DatasetListTest, GetDatasetRefusesIndicesOutOfRange)
{
    fill(*m_a, "123");
    // Valid indices run from 0 to the size less one, here 0 to 2. The two extreme values would
    // expose arithmetic that overflows or a conversion to a smaller type.
    const struct {
        int index;
        krDBMDataset* expected;
    } cases[] = {{0, d('1')}, {2, d('3')}, {-1, nullptr}, {3, nullptr}, {INT_MIN, nullptr}, {INT_MAX, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(c.expected, m_a->getDataset(c.index));
    }
}

TEST_F(DatasetListTest, OperationsKeepListsAndBackPointersInStep)
{
    using Op = int (*)(DatasetListTest&);
    // One row is one operation on fresh lists. Datasets are written as digits, so "1423" is a list
    // in order. In the three back-pointer fields the order has no meaning, and a dataset named in
    // none of them is not checked.
    struct Case {
        const char* name;
        const char* initialA;   // datasets listed by A, then by B, before the operation
        const char* initialB;
        // A plain function pointer, to which a lambda without captures converts. The fixture is
        // therefore passed in as an argument, and its members used by the lambdas must be public.
        Op operation;
        // 1 when the operation was carried out, -32767 when it was refused. A refused operation
        // must leave both lists and all named back-pointers as they were.
        int result;
        const char* expectedA;  // the lists afterwards
        const char* expectedB;
        const char* pointAtA;   // datasets whose back-pointer names A afterwards
        const char* pointAtB;
        // A dataset can be detached and still be listed: removing 1 from "121" leaves "21" but
        // clears the back-pointer of 1.
        const char* detached;   // datasets with a null back-pointer afterwards
    };
    // A position counts by the dataset it holds, which is looked up from the front of A's list. In
    // "121", index 2 holds dataset 1, whose first occurrence is at 0, so inserting 4 gives "4121".
    // If A lacks the dataset, insertion appends, while erasing and replacing are refused.
    // Replacing a dataset by itself must leave its back-pointer on A, which would fail if the old
    // one were detached after the new one was attached.
    const Case cases[] = {
        {"addDataset inserts before the index", "123", "",
         [](DatasetListTest& t) { return t.m_a->addDataset(t.d('4'), 1); }, 1, "1423", "", "1234", "", ""},
        {"addDataset at index 0", "123", "",
         [](DatasetListTest& t) { return t.m_a->addDataset(t.d('4'), 0); }, 1, "4123", "", "1234", "", ""},
        {"addDataset refuses the index equal to the size", "123", "",
         [](DatasetListTest& t) { return t.m_a->addDataset(t.d('4'), 3); }, -32767, "123", "", "123", "", "4"},
        {"addDataset refuses a negative index", "123", "",
         [](DatasetListTest& t) { return t.m_a->addDataset(t.d('4'), -1); }, -32767, "123", "", "123", "", "4"},
        {"push_back_dataset appends", "123", "",
         [](DatasetListTest& t) { return t.m_a->push_back_dataset(t.d('4')); }, 1, "1234", "", "1234", "", ""},
        {"insert_dataset before the first entry", "123", "",
         [](DatasetListTest& t) { return t.m_a->insert_dataset(t.d('4'), t.m_a->begin_dataset()); }, 1, "4123", "",
         "1234", "", ""},
        {"erase_dataset of the second entry", "123", "",
         [](DatasetListTest& t) { return t.m_a->erase_dataset(t.m_a->begin_dataset() + 1); }, 1, "13", "", "13", "",
         "2"},
        {"erase_dataset at the end", "123", "",
         [](DatasetListTest& t) { return t.m_a->erase_dataset(t.m_a->end_dataset()); }, -32767, "123", "", "123", "",
         ""},
        {"removeDataset", "123", "", [](DatasetListTest& t) { return t.m_a->removeDataset(t.d('2')); }, 1, "13", "",
         "13", "", "2"},
        {"removeDataset of an unlisted dataset", "123", "",
         [](DatasetListTest& t) { return t.m_a->removeDataset(t.d('4')); }, -32767, "123", "", "123", "", "4"},
        {"replaceDataset", "123", "", [](DatasetListTest& t) { return t.m_a->replaceDataset(t.d('2'), t.d('5')); }, 1,
         "153", "", "135", "", "2"},
        {"replaceDataset of an unlisted dataset", "123", "",
         [](DatasetListTest& t) { return t.m_a->replaceDataset(t.d('4'), t.d('5')); }, -32767, "123", "", "123", "",
         "45"},
        {"replace_dataset of the second entry", "123", "",
         [](DatasetListTest& t) { return t.m_a->replace_dataset(t.d('5'), t.m_a->begin_dataset() + 1); }, 1, "153", "",
         "135", "", "2"},
        {"replace_dataset at the end", "123", "",
         [](DatasetListTest& t) { return t.m_a->replace_dataset(t.d('5'), t.m_a->end_dataset()); }, -32767, "123", "",
         "123", "", "5"},
        {"replaceDataset by itself", "123", "",
         [](DatasetListTest& t) { return t.m_a->replaceDataset(t.d('1'), t.d('1')); }, 1, "123", "", "123", "", ""},
        {"replace_dataset by itself", "123", "",
         [](DatasetListTest& t) { return t.m_a->replace_dataset(t.d('1'), t.m_a->begin_dataset()); }, 1, "123", "",
         "123", "", ""},
        // A null dataset pointer is refused by every operation that takes one.
        {"push_back_dataset refuses null", "123", "",
         [](DatasetListTest& t) { return t.m_a->push_back_dataset(nullptr); }, -32767, "123", "", "123", "", ""},
        {"insert_dataset refuses null", "123", "",
         [](DatasetListTest& t) { return t.m_a->insert_dataset(nullptr, t.m_a->begin_dataset()); }, -32767, "123",
         "", "123", "", ""},
        {"addDataset refuses null", "123", "",
         [](DatasetListTest& t) { return t.m_a->addDataset(nullptr, 1); }, -32767, "123", "", "123", "", ""},
        {"replace_dataset refuses null", "123", "",
         [](DatasetListTest& t) { return t.m_a->replace_dataset(nullptr, t.m_a->begin_dataset()); }, -32767, "123",
         "", "123", "", ""},
        {"replaceDataset refuses a null replacement", "123", "",
         [](DatasetListTest& t) { return t.m_a->replaceDataset(t.d('2'), nullptr); }, -32767, "123", "", "123", "",
         ""},
        {"replaceDataset refuses null to replace", "123", "",
         [](DatasetListTest& t) { return t.m_a->replaceDataset(nullptr, t.d('5')); }, -32767, "123", "", "123", "",
         "5"},
        {"removeDataset refuses null", "123", "",
         [](DatasetListTest& t) { return t.m_a->removeDataset(nullptr); }, -32767, "123", "", "123", "", ""},
        {"push_back_dataset refuses null on an empty list", "", "",
         [](DatasetListTest& t) { return t.m_a->push_back_dataset(nullptr); }, -32767, "", "", "", "", ""},
        // The same dataset twice: operations act at its first occurrence.
        {"insert_dataset of a dataset already listed", "12", "",
         [](DatasetListTest& t) { return t.m_a->push_back_dataset(t.d('1')); }, 1, "121", "", "12", "", ""},
        {"removeDataset takes the first occurrence", "121", "",
         [](DatasetListTest& t) { return t.m_a->removeDataset(t.d('1')); }, 1, "21", "", "2", "", "1"},
        {"erase_dataset at the second occurrence erases the first", "121", "",
         [](DatasetListTest& t) { return t.m_a->erase_dataset(t.m_a->begin_dataset() + 2); }, 1, "21", "", "2", "",
         "1"},
        {"addDataset before the second occurrence inserts before the first", "121", "",
         [](DatasetListTest& t) { return t.m_a->addDataset(t.d('4'), 2); }, 1, "4121", "", "124", "", ""},
        {"replace_dataset at the second occurrence replaces the first", "121", "",
         [](DatasetListTest& t) { return t.m_a->replace_dataset(t.d('5'), t.m_a->begin_dataset() + 2); }, 1, "521",
         "", "25", "", "1"},
        // Positions taken from B's list.
        {"insert_dataset at a position of B whose dataset A lacks appends", "123", "6",
         [](DatasetListTest& t) { return t.m_a->insert_dataset(t.d('4'), t.m_b->begin_dataset()); }, 1, "1234", "6",
         "1234", "6", ""},
        {"replace_dataset at a position of B whose dataset A lacks", "123", "6",
         [](DatasetListTest& t) { return t.m_a->replace_dataset(t.d('4'), t.m_b->begin_dataset()); }, -32767, "123",
         "6", "123", "6", "4"},
        {"erase_dataset at a position of B whose dataset A lacks", "123", "6",
         [](DatasetListTest& t) { return t.m_a->erase_dataset(t.m_b->begin_dataset()); }, -32767, "123", "6", "123",
         "6", ""},
        {"erase_dataset at a position of B whose dataset A lists", "123", "2",
         [](DatasetListTest& t) { return t.m_a->erase_dataset(t.m_b->begin_dataset()); }, 1, "13", "2", "13", "",
         "2"},
        // The back-pointer follows the last operation, in either database.
        {"removing from A a dataset B lists too", "1", "1",
         [](DatasetListTest& t) { return t.m_a->removeDataset(t.d('1')); }, 1, "", "1", "", "", "1"},
        {"inserting into A a dataset B lists", "", "1", [](DatasetListTest& t) { return t.m_a->push_back_dataset(t.d('1')); },
         1, "1", "1", "1", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows must not see each other's lists or back-pointers, or a refused operation could pass
        // because of what an earlier row left behind.
        resetLists();
        fill(*m_a, c.initialA);
        // B is filled after A, so a dataset in both lists points at B before the operation. With
        // "123" and "2", erasing 2 from A clears that pointer although B still lists the dataset.
        fill(*m_b, c.initialB);

        EXPECT_EQ(c.result, c.operation(*this));
        // listOf also checks that size, count, emptiness and indexed access agree, so each row
        // tests them on the changed list.
        EXPECT_EQ(datasets(c.expectedA), listOf(*m_a));
        EXPECT_EQ(datasets(c.expectedB), listOf(*m_b));
        for (char id : std::string(c.pointAtA))
            EXPECT_EQ(m_a.get(), d(id)->getDatabase()) << "dataset " << id;
        for (char id : std::string(c.pointAtB))
            EXPECT_EQ(m_b.get(), d(id)->getDatabase()) << "dataset " << id;
        for (char id : std::string(c.detached))
            EXPECT_EQ(nullptr, d(id)->getDatabase()) << "dataset " << id;
    }
}

// A database that watches, and may refuse, every insertion; an insertion
// it lets through may report a result of its own.
class GuardedDatabase : public krDBMDatabase {
public:
    int insert_dataset(krDBMDataset* dataset, const_iterator position) override
    {
        // Counted before the refusal, so the count tells how often the callers reached this
        // method, not how many insertions succeeded.
        ++m_insertions;
        // Measured before the base call, since inserting may move the list's storage and make the
        // position invalid. The difference has a meaning just for positions of this database's own
        // list.
        m_lastIndex = position - begin_dataset();
        if (m_refuse)
            return -32767;
        const int result = krDBMDatabase::insert_dataset(dataset, position);
        // A real failure of the base insertion is passed on, so m_result cannot hide it.
        return result == -32767 ? result : m_result;
    }

    int m_insertions = 0;
    // Stays -1 until the first insertion, a value that no position of the list gives.
    std::ptrdiff_t m_lastIndex = -1;
    bool m_refuse = false;
    int m_result = 1;  // the result of a successful insertion

protected:
    // Protected, so such a database cannot be a local variable or be deleted directly. It ends
    // through unref().
    ~GuardedDatabase() override = default;
};

TEST_F(DatasetListTest, AppendingAndAddingGoThroughTheVirtualInsertion)
{
    // Made with new, because create() gives a plain krDBMDatabase without the override.
    std::unique_ptr<GuardedDatabase, Unref> database(new GuardedDatabase);
    ASSERT_NE(nullptr, database);

    EXPECT_EQ(1, database->push_back_dataset(d('1')));
    EXPECT_EQ(1, database->m_insertions);
    // On an empty list the end position is also the first one, so appending arrives as index 0.
    EXPECT_EQ(0, database->m_lastIndex);
    EXPECT_EQ(1, database->addDataset(d('2'), 0));
    EXPECT_EQ(2, database->m_insertions);
    EXPECT_EQ(0, database->m_lastIndex);
    EXPECT_EQ(datasets("21"), listOf(*database));

    // A refused insertion is reported by both callers.
    database->m_refuse = true;
    EXPECT_EQ(-32767, database->push_back_dataset(d('3')));
    // The list has two entries, so the append asked for the end position 2. The index is noted
    // even though the insertion was then refused.
    EXPECT_EQ(2, database->m_lastIndex);
    EXPECT_EQ(-32767, database->addDataset(d('4'), 1));
    EXPECT_EQ(1, database->m_lastIndex);
    // Two accepted and two refused insertions. A caller that tried again after a refusal, or went
    // round the virtual method, would change this number.
    EXPECT_EQ(4, database->m_insertions);
    EXPECT_EQ(datasets("21"), listOf(*database));
    EXPECT_EQ(nullptr, d('3')->getDatabase());
    EXPECT_EQ(nullptr, d('4')->getDatabase());
}

TEST_F(DatasetListTest, AddDatasetGivesOneUnlessTheInsertionFailed)
{
    // What the derived insertion returns, and what each caller gives.
    const struct {
        // The insertion succeeds in every row and just its reported value varies. addDataset turns
        // everything except -32767 into 1, while push_back_dataset hands the value on unchanged.
        // The neighbouring -32766 shows that the comparison is exact and not a test for negative
        // values.
        int insertion;
        int addDataset;
        int pushBack;
    } cases[] = {{1, 1, 1}, {0, 1, 0}, {2, 1, 2}, {-1, 1, -1}, {-32766, 1, -32766}, {INT_MIN, 1, INT_MIN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.insertion);
        std::unique_ptr<GuardedDatabase, Unref> database(new GuardedDatabase);
        ASSERT_NE(nullptr, database);
        database->m_result = c.insertion;
        EXPECT_EQ(c.pushBack, database->push_back_dataset(d('1')));
        EXPECT_EQ(c.addDataset, database->addDataset(d('2'), 0));
        // Dataset 1 was appended and 2 put before it, so the list is the same whatever value was
        // reported.
        EXPECT_EQ(datasets("21"), listOf(*database));
    }
}

TEST_F(DatasetListTest, ListThatCannotGrowIsLeftUnchanged)
{
    // An empty list holds no storage, so the first insertion must allocate.
    d('1')->setDatabase(m_b.get());
    // Fails one block allocation. The insertion must notice this before it touches the list or the
    // back-pointer, which still names B afterwards.
    zuTesting::failNextRawBlock();
    EXPECT_EQ(-32767, m_a->push_back_dataset(d('1')));
    EXPECT_TRUE(listOf(*m_a).empty());
    EXPECT_EQ(m_b.get(), d('1')->getDatabase());

    ASSERT_EQ(1, m_a->push_back_dataset(d('1')));
    // One entry fills the storage of the first allocation.
    const unsigned long blocks = zuTesting::getRawBlockCalls();
    zuTesting::failNextRawBlock();
    EXPECT_EQ(-32767, m_a->addDataset(d('2'), 0));
    EXPECT_EQ(blocks + 1, zuTesting::getRawBlockCalls());
    // The old storage has to stay in place until the new block is there, or entry 1 would be lost
    // here.
    EXPECT_EQ(datasets("1"), listOf(*m_a));
    EXPECT_EQ(nullptr, d('2')->getDatabase());
    EXPECT_EQ(m_a.get(), d('1')->getDatabase());
}

}  // namespace
