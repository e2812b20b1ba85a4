#ifndef KRDBM_H
#define KRDBM_H

#include "krdbm_export.h"
#include "krdbmdefs.h"
#include "krModule.h"
#include "zuBase.h"
#include "zuClassType.h"

// The database manager's module object, registered with the host under the
// module name "krdbm". initialize() registers the database class,
// shutdown() releases it; the module's own class record lives as long as
// the module object.
class KRDBM_EXPORT krDBMModule : public krModule {
public:
    using Iterator = zuBase::ConstIteratorInstanceAdaptor<krDBMModule>;

    krDBMModule();
    krDBMModule(const krDBMModule&) = delete;
    krDBMModule& operator=(const krDBMModule&) = delete;

    ClassType* getClassType() const override;
    bool isOfClassType(zuClassType* other) const override;
    bool isExactClassType(zuClassType* other) const override;

    // Registers the database class inside a class-initialization session;
    // the arguments are not read. 1, or -32767 on failure.
    int initialize(int argc, char** const argv) override;
    // Unconfigures a configured module and releases the database class.
    void shutdown() override;

    // The module class's record; null while the class is not registered.
    static zuBase::ClassType* getStaticClassType();
    // Registered module objects.
    static Iterator begin();
    static Iterator end();
    static unsigned int size();
    static bool empty();
    // A registered module of that name, or null.
    static krDBMModule* find(const char* name);
    // The n-th (from 0) registered module bearing that name (compared byte
    // for byte), or null; walks the instances under the record's lock.
    static krDBMModule* find(const char* name, int n);
    // The factory of the class record: the module is never made through it,
    // so this is always null.
    static krDBMModule* create();
    // Creates the class record; only inside a class-initialization session
    // (-32767 outside one). 1 when registered or already registered.
    static int initializeClass();
    // Deletes the class record, if any. Always 1.
    static int shutdownClass();

protected:
    ~krDBMModule() override;

private:
    static zuBase::ClassType* s_classType;
};

// The module's entry point: the module registered under "krdbm", or a new
// one after initialising "krcoordsys" and registering the module class.
// Null on failure.
extern "C" KRDBM_EXPORT krDBMModule* krdbmInitialize();

#endif
