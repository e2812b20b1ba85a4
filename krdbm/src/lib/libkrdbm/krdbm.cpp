/*
 * Brings up the krdbm module and implements the class-wide operations of its class.
 * krdbmInitialize hands back a module already registered under the name, or else initializes
 * krcoordsys, registers the module class and constructs the object. The module's initialize then
 * registers the database class in a session of its own, and shutdown releases that class. Instance
 * registration, type queries and lookups all work on the static record s_classType, which is
 * created before krdbmInitialize constructs the module and deleted by the module's destructor.
 */
#include "krdbm.h"
#include "krdbmclassfamily.h"
#include "krdbmdatabase.h"
#include "krdbmdefs.h"
#include "zuNotify.h"
#include "zut.h"

#include <cstdint>

namespace {

const char* const kModuleName = "krdbm";
const char* const kSessionName = "kr_base_rtl";

// The module class cannot work without the host's krModule record.
void checkBaseClassType(const zuBase::ClassType* baseClassType)
{
    KRDBM_ASSERT_BASE_CLASS_TYPE(baseClassType);
}

}  // namespace

zuBase::ClassType* krDBMModule::s_classType = nullptr;

extern "C" krDBMModule* krdbmInitialize()
{
    // Whatever module holds the name is handed back as it is: no check of
    // its class, and no cast that would look at it.
    if (krModule* const existing = krModule::find(kModuleName))
        return reinterpret_cast<krDBMModule*>(existing);

    if (krModule::initializeModule("krcoordsys") != KR_SUCCESS) {
        zuNotify::print(zuNotify::Level(5), nullptr,
                        "krdbmInitialize - initialization failed! Unable to initialize krcoordsys.");
        return nullptr;
    }

    // initializeClass itself refuses to register outside a session, so the
    // result of opening one need not be looked at here.
    zut::initializeClassSessionBegin(kSessionName);
    const int registered = krDBMModule::initializeClass();
    zut::initializeClassSessionEnd();
    if (registered != KR_SUCCESS) {
        zuNotify::print(zuNotify::Level(5), nullptr,
                        "krdbmInitialize - initialization failed! Unable to initialize krDBMModule.");
        return nullptr;
    }

    krDBMModule* const module = new krDBMModule;  // null when out of memory
    // The pointer is widened to unsigned long long because %llx reads an argument of that size,
    // also where pointers are only 32 bits wide.
    zuNotify::print(zuNotify::Level(2), nullptr, "krdbmInitialize - krDBMModule instance: 0x%llx",
                    static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(module)));
    return module;
}

krDBMModule::krDBMModule() : krModule(kModuleName)
{
    registerInstance(s_classType);
}

krDBMModule::~krDBMModule()
{
    // The object must leave the record before shutdownClass deletes it and sets s_classType to
    // null; in the other order there would be no record left to unregister from.
    unregisterInstance(s_classType);
    shutdownClass();
}

int krDBMModule::initialize(int, char** const)
{
    if (isConfigured())
        return KR_SUCCESS;

    // The result is tested here because krDBMDatabase::initializeClass, unlike the module's own
    // initializeClass, does not check that a session is open.
    if (zut::initializeClassSessionBegin(kSessionName) != KR_SUCCESS) {
        zuNotify::print(zuNotify::Level(5), nullptr,
                        "krDBMModule::initialize - class initialization session failed");
        return KR_FAILURE;
    }
    const int registered = krDBMDatabase::initializeClass();
    // Closed before the result is examined, so the failure path leaves no session open either.
    zut::initializeClassSessionEnd();
    if (registered == KR_FAILURE) {
        zuNotify::print(zuNotify::Level(6), nullptr, "krDBMModule::init - unable to initialize");
        return KR_FAILURE;
    }
    return KR_SUCCESS;
}

void krDBMModule::shutdown()
{
    if (isConfigured())
        unconfigure();
    // Runs for an unconfigured module too, and does nothing when the database class has no record.
    krDBMDatabase::shutdownClass();
}

zuBase::ClassType* krDBMModule::getClassType() const
{
    return s_classType;
}

bool krDBMModule::isOfClassType(zuClassType* other) const
{
    return krDBMClassFamily::isOfClassType(s_classType, other);
}

bool krDBMModule::isExactClassType(zuClassType* other) const
{
    return krDBMClassFamily::isExactClassType(s_classType, other);
}

zuBase::ClassType* krDBMModule::getStaticClassType()
{
    return s_classType;
}

krDBMModule::Iterator krDBMModule::begin()
{
    return krDBMClassFamily::begin<krDBMModule>(s_classType);
}

krDBMModule::Iterator krDBMModule::end()
{
    return krDBMClassFamily::end<krDBMModule>(s_classType);
}

unsigned int krDBMModule::size()
{
    return krDBMClassFamily::size(s_classType);
}

bool krDBMModule::empty()
{
    return krDBMClassFamily::empty(s_classType);
}

krDBMModule* krDBMModule::find(const char* name)
{
    return krDBMClassFamily::find<krDBMModule>(s_classType, name);
}

krDBMModule* krDBMModule::find(const char* name, int n)
{
    // Only matching names are counted: if the walk meets modules named a, b, a, then asking for
    // "a" with n = 1 gives the third. A negative n gives null.
    return krDBMClassFamily::find<krDBMModule>(s_classType, name, n);
}

krDBMModule* krDBMModule::create()
{
    return nullptr;
}

int krDBMModule::initializeClass()
{
    // The session test comes first, even for a class already registered.
    if (!zut::inInitializeClassSession())
        return KR_FAILURE;

    // The closing flags say that instances are tracked and that the record is not creatable, which
    // agrees with create() returning null.
    const krDBMClassDescription description = {
        "krDBMModule", "krModule", &krModule::getStaticClassType, &checkBaseClassType, true, false};
    return krDBMClassFamily::initializeClass(s_classType, description, &krDBMModule::create);
}

int krDBMModule::shutdownClass()
{
    return krDBMClassFamily::shutdownClass(s_classType);
}
