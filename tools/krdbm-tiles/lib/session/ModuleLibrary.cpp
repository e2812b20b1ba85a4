/*
 * Holds the module's shared library open for as long as the object lives and calls its entry
 * function by name. The module that enter returns runs code of this library, so it must be
 * released before the object is destroyed. Failures to load, to find the entry or to get a module
 * are thrown as Error.
 */
#include "session/ModuleLibrary.h"
#include "krdbm.h"
#include "session/HiddenNotices.h"
#include "TilesError.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace tiles {

namespace {

using EntryFunction = krDBMModule* (*)();
const char* const kEntryName = "krdbmInitialize";

}  // namespace

ModuleLibrary::ModuleLibrary(const std::string& path) : m_path(path), m_handle(nullptr)
{
#ifdef _WIN32
    m_handle = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
    if (!m_handle)
        throw Error("cannot load the module " + path + " (error " + std::to_string(GetLastError()) + ")");
#else
    // RTLD_NOW binds every function at once, so a missing one fails here with a reason instead of
    // at its first call.
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        // Read once into a variable, as dlerror clears its message when called.
        const char* reason = dlerror();
        throw Error("cannot load the module " + path + " (" + (reason ? reason : "unknown reason") + ")");
    }
#endif
}

// A failed load throws from the constructor, so the handle is never null here.
ModuleLibrary::~ModuleLibrary()
{
#ifdef _WIN32
    FreeLibrary(reinterpret_cast<HMODULE>(m_handle));
#else
    dlclose(m_handle);
#endif
}

krModule* ModuleLibrary::enter()
{
#ifdef _WIN32
    // Through the generic function pointer type: FARPROC's own signature is
    // not the entry's.
    const EntryFunction entry = reinterpret_cast<EntryFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(reinterpret_cast<HMODULE>(m_handle), kEntryName)));
#else
    const EntryFunction entry = reinterpret_cast<EntryFunction>(dlsym(m_handle, kEntryName));
#endif
    if (!entry)
        throw Error("the module " + m_path + " has no entry function " + kEntryName);
    krModule* module = entry();
    if (!module)
        throw Error(std::string(kEntryName) + " of " + m_path + " returned no module (" +
                    HiddenNotices::whereShown() + ")");
    return module;
}

}  // namespace tiles
