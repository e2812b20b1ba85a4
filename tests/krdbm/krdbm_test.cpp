// Module entry, the module object's life cycle and the module class's
// registration.
#include "krdbm.h"
#include "krdbmdatabase.h"
#include "krTesting.h"
#include "zuFunctorR.h"
#include "zuTesting.h"
#include "zut.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using NoticeList = std::vector<std::pair<int, std::string>>;

// Turns a capture into level and text pairs in print order, so that a test can compare the whole
// list at once. Such a comparison catches extra notices as well as missing ones.
NoticeList noticesOf(const zuTesting::NoticeCapture& capture)
{
    NoticeList result;
    for (const auto& notice : capture.notices())
        result.emplace_back(notice.level, notice.text);
    return result;
}

// Builds the notice text expected from krdbmInitialize for a module at this address. The pointer
// goes through uintptr_t to unsigned long long, so that the argument has the type %llx needs.
std::string instanceNotice(const void* module)
{
    char text[128];
    std::snprintf(text, sizeof(text), "krdbmInitialize - krDBMModule instance: 0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(module)));
    return text;
}

// Releases a module the host would own: a fresh module has count 0, so one
// unref() ends it.
struct Unref {
    void operator()(const zuMemBase* object) const
    {
        if (object)
            object->unref();
    }
};
using ModulePtr = std::unique_ptr<krDBMModule, Unref>;

// A module of another class that took the name first.
class ForeignModule : public krModule {
public:
    ForeignModule() : krModule("krdbm") {}

protected:
    // Protected, as the object is ended by unref() and not by delete.
    ~ForeignModule() override = default;
};

// Keeps the class-initialization session open for a scope.
class Session {
public:
    Session() { zut::initializeClassSessionBegin("test"); }
    ~Session() { zut::initializeClassSessionEnd(); }
    // A copy would end the same session a second time.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

// The module list and the class records outlive a test, so SetUp first proves that nothing is left
// from the test before. A failed ASSERT there keeps the test body from running on a dirty state.
// TearDown cleans up even when a test stopped halfway at an ASSERT.
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(nullptr, krModule::find("krdbm"));
        ASSERT_EQ(nullptr, krDBMModule::getStaticClassType());
        zuTesting::clearInjectedFailures();
        zuTesting::resetCallCounters();
        krTesting::resetCallCounters();
        // Leak checks compare with this count instead of zero, since other objects may already be
        // alive.
        m_liveObjects = zuTesting::getLiveMemBaseObjects();
    }

    void TearDown() override
    {
        // The hooks are disarmed and the built-in records shown again before the shutdowns, so
        // that those run under normal conditions. Shutting down a class that is not registered is
        // fine.
        zuTesting::clearInjectedFailures();
        zuTesting::hideBuiltInClassTypes(false);
        krDBMDatabase::shutdownClass();
        krDBMModule::shutdownClass();
    }

    int m_liveObjects = 0;
};

TEST_F(ModuleTest, EntryRegistersTheModuleClassAndCreatesTheModule)
{
    zuTesting::NoticeCapture capture;
    ModulePtr module(krdbmInitialize());
    ASSERT_NE(nullptr, module);

    EXPECT_EQ((NoticeList{{2, instanceNotice(module.get())}}), noticesOf(capture));
    // One entry initialises krcoordsys once and opens one session, which is closed again before
    // the call returns.
    EXPECT_EQ(1u, krTesting::getInitializeModuleCalls());
    EXPECT_EQ(1u, zuTesting::getSessionBeginCalls());
    EXPECT_EQ(1u, zuTesting::getSessionEndCalls());
    EXPECT_FALSE(zut::inInitializeClassSession());

    zuBase::ClassType* const record = krDBMModule::getStaticClassType();
    ASSERT_NE(nullptr, record);
    EXPECT_STREQ("krDBMModule", record->getName());
    EXPECT_EQ(krModule::getStaticClassType(), record->getBaseClassType());
    EXPECT_EQ(record, zuBase::ClassType::findClassType("krDBMModule"));

    EXPECT_STREQ("krdbm", module->getName());
    EXPECT_EQ(module.get(), krModule::find("krdbm"));
    EXPECT_EQ(1u, krDBMModule::size());
    EXPECT_FALSE(krDBMModule::empty());
    EXPECT_EQ(module.get(), krDBMModule::find("krdbm"));
    EXPECT_EQ(module.get(), *krDBMModule::begin());

    // The record has krModule's record as its base, so isOfClassType holds all the way up to
    // zuBase, while isExactClassType holds for the module's own record alone.
    EXPECT_EQ(record, module->getClassType());
    EXPECT_TRUE(module->isExactClassType(record));
    EXPECT_FALSE(module->isExactClassType(krModule::getStaticClassType()));
    EXPECT_TRUE(module->isOfClassType(krModule::getStaticClassType()));
    EXPECT_TRUE(module->isOfClassType(zuBase::getStaticClassType()));

    // The database class waits for initialize().
    EXPECT_EQ(nullptr, krDBMDatabase::getStaticClassType());
}

TEST_F(ModuleTest, RepeatedEntryReturnsTheSameModuleQuietly)
{
    ModulePtr module(krdbmInitialize());
    ASSERT_NE(nullptr, module);
    zuBase::ClassType* const record = krDBMModule::getStaticClassType();
    zuTesting::resetCallCounters();
    krTesting::resetCallCounters();

    zuTesting::NoticeCapture capture;
    // Entry finds the module by its name before it does any other work, hence no notice, no
    // krcoordsys call and no session. The result is compared and not put in a ModulePtr, as two
    // owners would unref the same object twice.
    EXPECT_EQ(module.get(), krdbmInitialize());
    EXPECT_TRUE(noticesOf(capture).empty());
    EXPECT_EQ(0u, krTesting::getInitializeModuleCalls());
    EXPECT_EQ(0u, zuTesting::getSessionBeginCalls());
    EXPECT_EQ(record, krDBMModule::getStaticClassType());
    EXPECT_EQ(1u, krDBMModule::size());
}

TEST_F(ModuleTest, AModuleAlreadyUnderTheNameIsReturnedUnchanged)
{
    ForeignModule* const foreign = new ForeignModule;
    ASSERT_NE(nullptr, foreign);

    zuTesting::NoticeCapture capture;
    krDBMModule* const found = krdbmInitialize();
    // The lookup goes by name alone, so found points to a ForeignModule in spite of its type. The
    // test therefore compares plain addresses and calls nothing through found.
    EXPECT_EQ(static_cast<void*>(foreign), static_cast<void*>(found));
    EXPECT_TRUE(noticesOf(capture).empty());
    EXPECT_EQ(0u, krTesting::getInitializeModuleCalls());
    EXPECT_EQ(0u, zuTesting::getSessionBeginCalls());
    EXPECT_EQ(nullptr, krDBMModule::getStaticClassType());

    // Frees the name again; the next SetUp requires that no module is called krdbm.
    foreign->unref();
}

TEST_F(ModuleTest, EntryFailuresReturnNullWithTheirNotice)
{
    struct Case {
        const char* name;
        void (*inject)();
        int level;
        const char* notice;
        unsigned long sessionsOpened;
        unsigned long sessionsClosed;
        bool classRegistered;
    };
    // Each row fails one step later than the row before, and the counters show how far entry came.
    // In the first no session is tried; in the second one begin fails and an end call still
    // follows, which gives 1 and 1; in the third the session is complete and the class registered,
    // but there is no module. That last case prints the usual instance notice, at level 2, with
    // the address 0x0.
    const Case cases[] = {
        {"krcoordsys cannot be initialised", &krTesting::failNextInitializeModule, 5,
         "krdbmInitialize - initialization failed! Unable to initialize krcoordsys.", 0, 0, false},
        {"no class-initialization session", &zuTesting::failNextSessionBegin, 5,
         "krdbmInitialize - initialization failed! Unable to initialize krDBMModule.", 1, 1, false},
        {"no memory for the module object", &zuTesting::failNextMemBaseNew, 2,
         "krdbmInitialize - krDBMModule instance: 0x0", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zuTesting::resetCallCounters();
        zuTesting::NoticeCapture capture;

        c.inject();
        EXPECT_EQ(nullptr, krdbmInitialize());

        EXPECT_EQ((NoticeList{{c.level, c.notice}}), noticesOf(capture));
        EXPECT_EQ(c.sessionsOpened, zuTesting::getSessionBeginCalls());
        EXPECT_EQ(c.sessionsClosed, zuTesting::getSessionEndCalls());
        EXPECT_FALSE(zut::inInitializeClassSession());
        EXPECT_EQ(c.classRegistered, krDBMModule::getStaticClassType() != nullptr);
        // This holds in the last row too, where the class record exists, so class records are not
        // part of this count.
        EXPECT_EQ(m_liveObjects, zuTesting::getLiveMemBaseObjects());
        EXPECT_EQ(nullptr, krModule::find("krdbm"));

        // A class registered by one row would spoil the classRegistered check of the next.
        krDBMModule::shutdownClass();
        zuTesting::clearInjectedFailures();
    }
}

TEST_F(ModuleTest, UnallocatableClassRecordLeavesTheModuleUnregistered)
{
    // Only the record fails here, not the module. Without a record the class has no instance list,
    // so size() stays 0, yet the second entry call still finds the module by its name.
    zuTesting::failNextClassTypeNew();
    ModulePtr module(krdbmInitialize());
    ASSERT_NE(nullptr, module);
    EXPECT_EQ(nullptr, krDBMModule::getStaticClassType());
    EXPECT_EQ(nullptr, zuBase::ClassType::findClassType("krDBMModule"));
    EXPECT_EQ(0u, krDBMModule::size());
    EXPECT_EQ(module.get(), krdbmInitialize());
}

TEST_F(ModuleTest, DestructionReleasesTheModuleClassAndAllowsReentry)
{
    ModulePtr module(krdbmInitialize());
    ASSERT_NE(nullptr, module);
    // Registers the database class, so that the test can show below that the end of the module
    // leaves it in place.
    ASSERT_EQ(1, module->initialize(0, nullptr));
    module.reset();

    EXPECT_EQ(nullptr, krDBMModule::getStaticClassType());
    EXPECT_EQ(nullptr, zuBase::ClassType::findClassType("krDBMModule"));
    EXPECT_EQ(nullptr, krModule::find("krdbm"));
    EXPECT_EQ(m_liveObjects, zuTesting::getLiveMemBaseObjects());
    // The database class is released by shutdown(), not by the destructor.
    EXPECT_NE(nullptr, krDBMDatabase::getStaticClassType());

    krTesting::resetCallCounters();
    zuTesting::NoticeCapture capture;
    // With the name free again, entry takes the full path once more instead of returning early:
    // one more krcoordsys call, one more notice and a new class record.
    module.reset(krdbmInitialize());
    ASSERT_NE(nullptr, module);
    EXPECT_EQ(1u, krTesting::getInitializeModuleCalls());
    EXPECT_EQ((NoticeList{{2, instanceNotice(module.get())}}), noticesOf(capture));
    ASSERT_NE(nullptr, krDBMModule::getStaticClassType());
    // The new module must refer to the record registered now, not to the one released with the old
    // module.
    EXPECT_EQ(module->getClassType(), krDBMModule::getStaticClassType());
    EXPECT_EQ(module.get(), krDBMModule::find("krdbm"));
}

class ModuleLifecycleTest : public ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        m_module.reset(krdbmInitialize());
        ASSERT_NE(nullptr, m_module);
        // Entry has opened a session of its own; after this reset the tests count the sessions of
        // initialize() alone.
        zuTesting::resetCallCounters();
    }

    void TearDown() override
    {
        // The module has to end before the base class shuts the module class down. Left to the
        // fixture's destructor, it would end only after TearDown.
        m_module.reset();
        ModuleTest::TearDown();
    }

    ModulePtr m_module;
};

TEST_F(ModuleLifecycleTest, InitializeRegistersTheDatabaseClassOnce)
{
    zuTesting::NoticeCapture capture;
    EXPECT_EQ(1, m_module->initialize(0, nullptr));
    zuBase::ClassType* const record = krDBMDatabase::getStaticClassType();
    ASSERT_NE(nullptr, record);
    EXPECT_STREQ("krDBMDatabase", record->getName());
    EXPECT_EQ(zuBase::getStaticClassType(), record->getBaseClassType());
    EXPECT_EQ(1u, zuTesting::getSessionBeginCalls());
    EXPECT_EQ(1u, zuTesting::getSessionEndCalls());

    // A second call still brackets a session but registers nothing new.
    EXPECT_EQ(1, m_module->initialize(0, nullptr));
    EXPECT_EQ(record, krDBMDatabase::getStaticClassType());
    EXPECT_EQ(2u, zuTesting::getSessionBeginCalls());
    EXPECT_EQ(2u, zuTesting::getSessionEndCalls());
    EXPECT_FALSE(zut::inInitializeClassSession());
    EXPECT_TRUE(noticesOf(capture).empty());
}

TEST_F(ModuleLifecycleTest, InitializeOnAConfiguredModuleDoesNothing)
{
    // A configured module counts as initialised: initialize() returns 1 at once, opens no session
    // and leaves the database class unregistered.
    m_module->configure();
    EXPECT_EQ(1, m_module->initialize(0, nullptr));
    EXPECT_EQ(nullptr, krDBMDatabase::getStaticClassType());
    EXPECT_EQ(0u, zuTesting::getSessionBeginCalls());
    EXPECT_TRUE(m_module->isConfigured());
}

TEST_F(ModuleLifecycleTest, InitializeReportsASessionThatCannotOpen)
{
    zuTesting::NoticeCapture capture;
    zuTesting::failNextSessionBegin();
    // The error code of the failed begin is passed on unchanged. Unlike at module entry, no end
    // call follows, so the end counter stays 0.
    EXPECT_EQ(-32767, m_module->initialize(0, nullptr));
    EXPECT_EQ((NoticeList{{5, "krDBMModule::initialize - class initialization session failed"}}),
              noticesOf(capture));
    EXPECT_EQ(nullptr, krDBMDatabase::getStaticClassType());
    EXPECT_EQ(0u, zuTesting::getSessionEndCalls());
}

TEST_F(ModuleLifecycleTest, ShutdownReleasesTheDatabaseClassOnly)
{
    // The second round uses the same module, which also shows that initialize() can register the
    // database class again after a shutdown. configure() has to come after initialize(), as a
    // configured module would skip the registration that the next ASSERT needs.
    for (const bool configured : {false, true}) {
        SCOPED_TRACE(configured ? "configured" : "not configured");
        ASSERT_EQ(1, m_module->initialize(0, nullptr));
        ASSERT_NE(nullptr, krDBMDatabase::getStaticClassType());
        if (configured)
            m_module->configure();
        zuBase::ClassType* const moduleRecord = krDBMModule::getStaticClassType();

        m_module->shutdown();
        EXPECT_FALSE(m_module->isConfigured());
        EXPECT_EQ(nullptr, krDBMDatabase::getStaticClassType());
        // The module is still alive and listed in its class, so shutdown() must leave the module
        // class alone; that one goes with the destructor.
        EXPECT_EQ(moduleRecord, krDBMModule::getStaticClassType());
        EXPECT_EQ(m_module.get(), krDBMModule::find("krdbm"));

        m_module->shutdown();  // again: nothing left to release
        EXPECT_EQ(nullptr, krDBMDatabase::getStaticClassType());
        EXPECT_EQ(moduleRecord, krDBMModule::getStaticClassType());
    }
}

TEST_F(ModuleTest, InitializeClassNeedsASessionEvenWhenRegistered)
{
    // The session is required before anything else counts: outside one the call gives -32767, both
    // here, with no record, and further down, with the class registered. In the second case the
    // record stays as it was.
    EXPECT_EQ(-32767, krDBMModule::initializeClass());
    EXPECT_EQ(nullptr, krDBMModule::getStaticClassType());

    zuBase::ClassType* record = nullptr;
    {
        Session session;
        EXPECT_EQ(1, krDBMModule::initializeClass());
        record = krDBMModule::getStaticClassType();
        ASSERT_NE(nullptr, record);
        // Inside a session a repeated call succeeds and keeps the record, so pointers to it stay
        // good.
        EXPECT_EQ(1, krDBMModule::initializeClass());
        EXPECT_EQ(record, krDBMModule::getStaticClassType());
    }
    EXPECT_EQ(-32767, krDBMModule::initializeClass());
    EXPECT_EQ(record, krDBMModule::getStaticClassType());

    EXPECT_EQ(1, krDBMModule::shutdownClass());
    EXPECT_EQ(nullptr, krDBMModule::getStaticClassType());
    // Shutdown needs no session, and it returns 1 even when the class is already released.
    EXPECT_EQ(1, krDBMModule::shutdownClass());
}

TEST_F(ModuleTest, RecordTracksModulesButItsFactoryMakesNone)
{
    {
        Session session;
        ASSERT_EQ(1, krDBMModule::initializeClass());
    }
    zuBase::ClassType* const record = krDBMModule::getStaticClassType();
    ASSERT_NE(nullptr, record);

    // The factory returns null by design of its contract, so the class system cannot make a
    // module: neither the functor in the record nor createInstance() gives one. Modules come from
    // krdbmInitialize or, as below, from direct construction.
    EXPECT_EQ(nullptr, krDBMModule::create());
    EXPECT_TRUE(record->getFactory() == zuFunctorR<zuBase*>(&krDBMModule::create));
    EXPECT_EQ(nullptr, record->getFactory()());
    EXPECT_EQ(nullptr, record->createInstance());
    EXPECT_EQ(m_liveObjects, zuTesting::getLiveMemBaseObjects());

    // Constructed directly, a module joins the record's instance list.
    ModulePtr module(new krDBMModule);
    ASSERT_NE(nullptr, module);
    EXPECT_EQ(1u, krDBMModule::size());
    EXPECT_EQ(module.get(), krDBMModule::find("krdbm", 0));
    // The second argument picks among the modules of that name, counted from 0. With one module,
    // index 0 finds it and index 1 gives null.
    EXPECT_EQ(nullptr, krDBMModule::find("krdbm", 1));
    // Its end releases the module class as well.
    module.reset();
    EXPECT_EQ(nullptr, krDBMModule::getStaticClassType());
}

#ifdef NDEBUG
// With NDEBUG the assertion is compiled out, so initializeClass carries on: it prints a level 6
// notice, returns 1 and registers the class without a base record. TearDown makes the hidden
// built-in records visible again.
TEST_F(ModuleTest, MissingBaseRecordIsReportedAndTheClassRegistered)
{
    Session session;
    zuTesting::hideBuiltInClassTypes(true);
    zuTesting::NoticeCapture capture;
    EXPECT_EQ(1, krDBMModule::initializeClass());
    EXPECT_EQ((NoticeList{{6, "krDBMModule::initializeClass - class type for \"krModule\" does not exist"}}),
              noticesOf(capture));
    ASSERT_NE(nullptr, krDBMModule::getStaticClassType());
    EXPECT_EQ(nullptr, krDBMModule::getStaticClassType()->getBaseClassType());
}
#elif GTEST_HAS_DEATH_TEST
// The counterpart for builds with assertions. EXPECT_DEATH runs its statement in a child process,
// so the hidden records and the open session do not reach other tests, and no fixture has to clean
// up. The pattern expects the notice first, then the source file and the asserted expression;
// (.|\n)* lets other text and line breaks stand between them.
TEST(ModuleDeathTest, MissingBaseRecordFailsTheAssertion)
{
    EXPECT_DEATH(
        {
            zuTesting::hideBuiltInClassTypes(true);
            zut::initializeClassSessionBegin("test");
            krDBMModule::initializeClass();
        },
        "krDBMModule::initializeClass - class type for \"krModule\" does not exist"
        "(.|\n)*krdbm/src/lib/libkrdbm/krdbm\\.cpp(.|\n)*!baseClassType == 0");
}
#endif

}  // namespace
