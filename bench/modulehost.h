#ifndef KRDBM_BENCH_MODULEHOST_H
#define KRDBM_BENCH_MODULEHOST_H

class krDBMDatabase;
class krDBMModule;

// The module entered as a host enters it: krdbmInitialize, then the module's
// initialize; databases come from the database class's registry factory.
// The destructor shuts the module down and releases it.
class ModuleHost {
public:
    ModuleHost();
    ~ModuleHost();
    ModuleHost(const ModuleHost&) = delete;
    ModuleHost& operator=(const ModuleHost&) = delete;

    bool ready() const { return m_module != nullptr; }
    // A new database of that name, made through the registry; the caller
    // releases it with unref(). Null on failure.
    krDBMDatabase* createDatabase(const char* name) const;

private:
    krDBMModule* m_module;
};

#endif
