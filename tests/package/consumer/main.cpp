// A host program: loads the module with the platform loader, enters it by
// its plain-named entry function, makes a database through the class
// registry, lists a grid dataset in it, shuts down and releases everything.
// Exits 0 when every step gave the documented result.
#include "krdbm.h"
#include "krdbmdatabase.h"
#include "krdbmdefs.h"
#include "krdbmgriddataset.h"
#include "krModule.h"
#include "zuBase.h"
#include "zuClassType.h"

#include <dlfcn.h>

#include <cstdio>

#ifndef KRDBM_MODULE_PATH
#error "KRDBM_MODULE_PATH must name the installed module library"
#endif

namespace {

// The host's own grid dataset class: grid datasets are made through classes
// derived from krDBMGridDataset.
class HostGridDataset : public krDBMGridDataset {
public:
    HostGridDataset() = default;
};

bool check(bool passed, const char* step)
{
    if (!passed)
        std::fprintf(stderr, "consumer: %s\n", step);
    return passed;
}

using EntryFunction = krDBMModule* (*)();

// One session with a loaded module; true when every step succeeded.
bool runSession(void* library)
{
    const EntryFunction entry =
        reinterpret_cast<EntryFunction>(dlsym(library, "krdbmInitialize"));
    if (!check(entry != nullptr, "krdbmInitialize is not exported under its plain name"))
        return false;
    krDBMModule* module = entry();
    if (!check(module != nullptr, "krdbmInitialize returned null"))
        return false;
    bool passed = check(module == krModule::find("krdbm"), "the module is not registered as \"krdbm\"")
        && check(module->initialize(0, nullptr) == KR_SUCCESS, "initialize failed");

    zuBase::ClassType* databaseClass = zuBase::ClassType::findClassType("krDBMDatabase");
    passed = passed && check(databaseClass != nullptr, "no \"krDBMDatabase\" class after initialize")
        // The library the program links and the module it loaded are one.
        && check(databaseClass == krDBMDatabase::getStaticClassType(),
                 "the linked library and the loaded module keep different class records");
    zuBase* object = passed ? databaseClass->createInstance() : nullptr;
    krDBMDatabase* database = dynamic_cast<krDBMDatabase*>(object);
    passed = passed && check(database != nullptr, "the factory made no krDBMDatabase");
    if (database) {
        database->setName("host database");
        passed = check(krDBMDatabase::find("host database") == database, "the named database is not found")
            && passed;
        HostGridDataset grid;
        passed = check(database->push_back_dataset(&grid) == KR_SUCCESS, "push_back_dataset failed")
            && check(grid.getDatabase() == database, "the dataset does not point at its database")
            && check(database->removeDataset(&grid) == KR_SUCCESS, "removeDataset failed")
            && passed;
    }
    if (object)
        object->unref();

    module->shutdown();
    passed = check(zuBase::ClassType::findClassType("krDBMDatabase") == nullptr,
                   "\"krDBMDatabase\" is still registered after shutdown")
        && passed;
    module->unref();
    return check(krModule::find("krdbm") == nullptr, "the module outlived its release") && passed;
}

}  // namespace

int main()
{
    void* library = dlopen(KRDBM_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "consumer: cannot load %s: %s\n", KRDBM_MODULE_PATH, dlerror());
        return 1;
    }
    const bool passed = runSession(library);
    const bool unloaded = check(dlclose(library) == 0, "the loader did not release the module");
    if (!passed || !unloaded)
        return 1;
    std::printf("consumer: session with %s done\n", KRDBM_MODULE_PATH);
    return 0;
}
