/*
 * Checks the module base class: lookup by name while a module lives, start-up of the built-in
 * coordinate system module, the class type record and the configured mark. Several tests use
 * process-wide counters and switches from the testing helpers, so they reset them before counting
 * or restore them afterwards.
 */
#include "krModule.h"
#include "krTesting.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

namespace {

class TestModule : public krModule {
public:
    explicit TestModule(const char* name) : krModule(name) {}

protected:
    ~TestModule() override = default;
};

TEST(krModule, ConstructedModulesAreFoundByNameUntilDestroyed)
{
    // The constructor registers the name, so no separate call is needed before find.
    TestModule* first = new TestModule("krModuleTest.first");
    TestModule* second = new TestModule("krModuleTest.second");
    EXPECT_STREQ("krModuleTest.first", first->getName());
    EXPECT_EQ(first, krModule::find("krModuleTest.first"));
    EXPECT_EQ(second, krModule::find("krModuleTest.second"));
    EXPECT_EQ(nullptr, krModule::find("KRMODULETEST.FIRST"));
    EXPECT_EQ(nullptr, krModule::find(nullptr));
    // With no other reference this destroys the module, which must remove its own entry and leave
    // the second one in place.
    first->unref();
    EXPECT_EQ(nullptr, krModule::find("krModuleTest.first"));
    EXPECT_EQ(second, krModule::find("krModuleTest.second"));
    second->unref();
    EXPECT_EQ(nullptr, krModule::find("krModuleTest.second"));
}

TEST(krModule, InitializeModuleKnowsOnlyTheCoordinateSystemModule)
{
    krTesting::resetCallCounters();
    struct Case {
        const char* name;
        int expected;
    };
    // Asking twice for the known module succeeds both times. Case matters, and a null name is an
    // ordinary failure.
    const Case cases[] = {{"krcoordsys", 1}, {"krcoordsys", 1}, {"KRCOORDSYS", -32767}, {"other", -32767}, {nullptr, -32767}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(c.expected, krModule::initializeModule(c.name));
    }
    // Every call counts, including the three that failed.
    EXPECT_EQ(5u, krTesting::getInitializeModuleCalls());
}

TEST(krModule, InjectedInitializeFailureIsOneShot)
{
    krTesting::resetCallCounters();
    // The failure is used up by the next call, even though the name is valid. That call is counted
    // as well, which gives 2 below.
    krTesting::failNextInitializeModule();
    EXPECT_EQ(-32767, krModule::initializeModule("krcoordsys"));
    EXPECT_EQ(1, krModule::initializeModule("krcoordsys"));
    EXPECT_EQ(2u, krTesting::getInitializeModuleCalls());
    krTesting::resetCallCounters();
    EXPECT_EQ(0u, krTesting::getInitializeModuleCalls());
}

TEST(krModule, BuiltInRecordIsBasedOnZuBase)
{
    zuBase::ClassType* record = krModule::getStaticClassType();
    ASSERT_NE(nullptr, record);
    EXPECT_STREQ("krModule", record->getName());
    EXPECT_EQ(zuBase::getStaticClassType(), record->getBaseClassType());
    EXPECT_EQ(record, krModule::getStaticClassType());
    EXPECT_EQ(record, zuBase::ClassType::findClassType("krModule"));

    // The switch is global, so it must be turned back before other tests ask for built-in class
    // types. Afterwards the same record returns, not a new one.
    zuTesting::hideBuiltInClassTypes(true);
    EXPECT_EQ(nullptr, krModule::getStaticClassType());
    zuTesting::hideBuiltInClassTypes(false);
    EXPECT_EQ(record, krModule::getStaticClassType());
}

TEST(krModule, LifecycleKeepsTheConfiguredMark)
{
    TestModule* module = new TestModule("krModuleTest.lifecycle");
    EXPECT_EQ(1, module->initialize(0, nullptr));
    // Initializing does not set the mark. It is on after configure, and off again after
    // unconfigure, whatever frames came between.
    EXPECT_FALSE(module->isConfigured());
    module->preConfigure();
    module->configure();
    EXPECT_TRUE(module->isConfigured());
    module->onFirstFrame();
    module->onLastFrame();
    module->unconfigure();
    EXPECT_FALSE(module->isConfigured());
    module->shutdown();
    module->unref();
}

}  // namespace
