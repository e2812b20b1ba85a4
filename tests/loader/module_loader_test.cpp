// Loads the module as the host does: by path, with the platform's loader,
// entering it through its plain-named entry function only.
#include "krModule.h"
#include "krdbm.h"
#include "zuBase.h"
#include "zuClassType.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// The entry's own type (from its declaration; nothing of the module is
// linked): a call through any other function type is undefined.
using EntryFunction = decltype(&krdbmInitialize);

// The module library, loaded for the lifetime of the object.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const char* path)
    {
#ifdef _WIN32
        m_handle = LoadLibraryA(path);
        if (!m_handle)
            m_error = "LoadLibraryA failed, error " + std::to_string(GetLastError());
#else
        m_handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            m_error = dlerror();
#endif
    }
    ~LoadedLibrary() { unload(); }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool loaded() const { return m_handle != nullptr; }
    const std::string& error() const { return m_error; }

    EntryFunction entry(const char* name)
    {
#ifdef _WIN32
        // Through the generic function pointer type: FARPROC's own signature
        // is not the entry's.
        return reinterpret_cast<EntryFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(m_handle, name)));
#else
        return reinterpret_cast<EntryFunction>(dlsym(m_handle, name));
#endif
    }

    // True when the library was loaded and the loader let it go.
    bool unload()
    {
        if (!m_handle)
            return false;
#ifdef _WIN32
        const bool released = FreeLibrary(m_handle) != 0;
#else
        const bool released = dlclose(m_handle) == 0;
#endif
        m_handle = nullptr;
        return released;
    }

private:
#ifdef _WIN32
    HMODULE m_handle;
#else
    void* m_handle;
#endif
    std::string m_error;
};

// One host session with the module: load, enter, initialise, use the
// database class through the registry, shut down, release, unload.
void runHostSession()
{
    LoadedLibrary library(KRDBM_MODULE_PATH);
    ASSERT_TRUE(library.loaded()) << KRDBM_MODULE_PATH << ": " << library.error();

    // Loading runs none of the module's code.
    EXPECT_EQ(nullptr, krModule::find("krdbm"));
    EXPECT_EQ(nullptr, zuClassType::find("krDBMModule"));

    const EntryFunction entry = library.entry("krdbmInitialize");
    ASSERT_NE(nullptr, entry) << "krdbmInitialize is not exported under its plain name";

    krModule* module = entry();
    ASSERT_NE(nullptr, module);
    EXPECT_STREQ("krdbm", module->getName());
    EXPECT_EQ(module, krModule::find("krdbm"));
    EXPECT_EQ(1, module->initialize(0, nullptr));

    zuBase::ClassType* databaseClass = zuBase::ClassType::findClassType("krDBMDatabase");
    ASSERT_NE(nullptr, databaseClass);
    zuBase* database = databaseClass->createInstance();
    ASSERT_NE(nullptr, database);
    database->setName("loader database");
    EXPECT_EQ(database, databaseClass->findInstance("loader database", true));
    database->unref();
    EXPECT_EQ(nullptr, databaseClass->findInstance("loader database", true));

    module->shutdown();
    EXPECT_EQ(nullptr, zuBase::ClassType::findClassType("krDBMDatabase"));
    module->unref();
    EXPECT_EQ(nullptr, krModule::find("krdbm"));
    EXPECT_EQ(nullptr, zuClassType::find("krDBMModule"));

    EXPECT_TRUE(library.unload());
}

// The second session finds no trace of the first one.
TEST(ModuleLoader, HostSessionRunsTwice)
{
    for (int session = 1; session <= 2; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        runHostSession();
    }
}

}  // namespace
