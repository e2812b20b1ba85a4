#ifndef KRDBM_TILES_MODULELIBRARY_H
#define KRDBM_TILES_MODULELIBRARY_H

#include <string>

class krModule;

namespace tiles {

// The module's library, loaded with the platform's loader for the lifetime
// of the object, as the host runtime loads its modules.
class ModuleLibrary {
public:
    // Loads the library at `path` (a file name is looked for where the
    // platform looks for libraries). Throws Error when it cannot be loaded.
    explicit ModuleLibrary(const std::string& path);
    ~ModuleLibrary();

    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    // Calls the module's entry function, krdbmInitialize, found by its plain
    // name. Throws Error when it is missing or returns no module.
    krModule* enter();

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    void* m_handle;
};

}  // namespace tiles

#endif
