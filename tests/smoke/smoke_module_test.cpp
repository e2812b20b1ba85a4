// What a host does first: the entry, the module's initialisation and its
// class registrations, databases found by name.
#include "krModule.h"
#include "krTesting.h"
#include "krdbm.h"
#include "krdbmdatabase.h"
#include "krdbmdefs.h"
#include "minitest.h"
#include "smokeobjects.h"
#include "zuClassType.h"
#include "zut.h"

MT_CASE(entryInitialisesAndRegisters)
{
    // The case needs a process without the module, since it checks what the first entry call
    // creates.
    MT_REQUIRE(krModule::find("krdbm") == nullptr);
    // Reset before the entry, so that the count read below covers only the two krdbmInitialize()
    // calls.
    krTesting::resetCallCounters();
    krDBMModule* module = krdbmInitialize();
    MT_REQUIRE(module != nullptr);
    MT_CHECK_SAME(module, krModule::find("krdbm"));
    MT_CHECK_SAME(module, krdbmInitialize());  // the existing module
    MT_CHECK_EQ(1ul, krTesting::getInitializeModuleCalls());  // "krcoordsys", once
    MT_CHECK_STR("krdbm", module->getName());
    MT_CHECK(!zut::inInitializeClassSession());

    // The module class is registered at entry, the database class by initialize.
    MT_CHECK(zuClassType::find("krDBMModule") != nullptr);
    MT_CHECK_SAME(krDBMModule::getStaticClassType(), zuClassType::find("krDBMModule"));
    MT_CHECK(module->isOfClassType(krDBMModule::getStaticClassType()));
    // The class check also accepts the base class, not just the module's own.
    MT_CHECK(module->isOfClassType(krModule::getStaticClassType()));
    MT_CHECK_SAME(module, krDBMModule::find("krdbm"));
    MT_CHECK_EQ(1u, krDBMModule::size());
    // Entry alone must not register the database class; the host has to call initialize() first.
    MT_CHECK(zuClassType::find("krDBMDatabase") == nullptr);

    krModule* asHost = module;  // the host calls through krModule's table
    MT_CHECK_EQ(1, asHost->initialize(0, nullptr));
    MT_CHECK_SAME(krDBMDatabase::getStaticClassType(), zuClassType::find("krDBMDatabase"));
    MT_CHECK_STR("krDBMDatabase", krDBMDatabase::getStaticClassType()->getName());

    asHost->shutdown();
    // shutdown() takes back the database class, while the module stays alive until its reference
    // is released.
    MT_CHECK(krDBMDatabase::getStaticClassType() == nullptr);
    // One unref() is enough although krdbmInitialize() returned the module twice, so the second
    // call added no reference for the caller to release.
    module->unref();
    MT_CHECK(krModule::find("krdbm") == nullptr);
    MT_CHECK(krDBMModule::getStaticClassType() == nullptr);
}

MT_CASE(databasesAreCreatedThroughTheRegistryAndFoundByName)
{
    // Initialises the database class directly, without creating a module.
    MT_REQUIRE(krDBMDatabase::initializeClass() == 1);
    zuBase::ClassType* record = krDBMDatabase::getStaticClassType();
    MT_REQUIRE(record != nullptr);
    {
        // createInstance() returns a zuBase pointer, hence the cast. The object must be registered
        // just like those from create().
        Held<krDBMDatabase> first(static_cast<krDBMDatabase*>(record->createInstance()));
        Held<krDBMDatabase> second(krDBMDatabase::create());
        Held<krDBMDatabase> other(krDBMDatabase::create());
        MT_REQUIRE(first.get() && second.get() && other.get());
        first->setName("terrain");
        second->setName("terrain");
        other->setName("imagery");

        MT_CHECK_EQ(3u, krDBMDatabase::size());
        MT_CHECK(!krDBMDatabase::empty());
        MT_CHECK_SAME(first.get(), krDBMDatabase::find("terrain"));
        MT_CHECK_SAME(first.get(), krDBMDatabase::find("terrain", 0));
        // The number counts matches of the name from 0 in order of creation: first is 0, second is
        // 1, and 2 has no match.
        MT_CHECK_SAME(second.get(), krDBMDatabase::find("terrain", 1));
        MT_CHECK(krDBMDatabase::find("terrain", 2) == nullptr);
        MT_CHECK(krDBMDatabase::find("Terrain", 0) == nullptr);  // byte for byte
        MT_CHECK_SAME(other.get(), krDBMDatabase::find("imagery", 0));
        // A null name finds nothing, even with databases registered.
        MT_CHECK(krDBMDatabase::find(nullptr, 0) == nullptr);

        // Each of the three databases adds 1 when the walk meets it, so 3 means that none was
        // skipped.
        int listed = 0;
        for (krDBMDatabase::Iterator it = krDBMDatabase::begin(); it != krDBMDatabase::end(); ++it)
            listed += *it == first.get() || *it == second.get() || *it == other.get();
        MT_CHECK_EQ(3, listed);
    }
    // The Held objects have released their databases at the end of the scope, which must also take
    // them out of the registry.
    MT_CHECK_EQ(0u, krDBMDatabase::size());
    MT_CHECK(krDBMDatabase::find("terrain", 0) == nullptr);
    MT_CHECK_EQ(1, krDBMDatabase::shutdownClass());
}
