#ifndef KR_MODULE_H
#define KR_MODULE_H

#include "krcore_export.h"
#include "zuBase.h"

// A module of the host runtime: a named object (its zuBase name is the
// module name) with the runtime's lifecycle operations. Every constructed
// module can be found by its name until it is destroyed.
class KRCORE_EXPORT krModule : public zuBase {
public:
    // The live module constructed under that name (case-sensitive), or null.
    static krModule* find(const char* name);
    // Initialises a module the runtime knows by name ("krcoordsys");
    // 1 when it is initialised, -32767 otherwise. Repeating it is harmless.
    static int initializeModule(const char* name);
    // The record "krModule", based on zuBase's, made on first request.
    static zuBase::ClassType* getStaticClassType();

    virtual int initialize(int argc, char** const argv);
    virtual void preConfigure();
    virtual void configure();          // marks the module configured
    virtual bool isConfigured() const;
    virtual void unconfigure();        // clears the mark
    virtual void onFirstFrame();
    virtual void onLastFrame();
    virtual void shutdown();

protected:
    explicit krModule(const char* moduleName);
    virtual ~krModule();

private:
    bool m_configured;
};

#endif
