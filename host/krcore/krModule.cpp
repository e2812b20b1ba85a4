#include "krModule.h"
#include "krTestingState.h"
#include "zuMutex.h"
#include "zuTesting.h"
#include "zuVector.h"

#include <cstring>
#include <new>

namespace {

// Every constructed module, in construction order. Never destroyed, so
// modules released during exit still find it.
struct ModuleList {
    zuMutex mutex;
    zuVector<krModule*> modules;
};

ModuleList& moduleList()
{
    static ModuleList* instance = new ModuleList;
    return *instance;
}

}  // namespace

krModule::krModule(const char* moduleName) : m_configured(false)
{
    setName(moduleName);
    ModuleList& list = moduleList();
    zuLockGuard<zuMutex> lock(list.mutex);
    // Out of memory: the module cannot be found by name.
    zuTryPushBack(list.modules, static_cast<krModule*>(this));
}

krModule::~krModule()
{
    ModuleList& list = moduleList();
    zuLockGuard<zuMutex> lock(list.mutex);
    for (auto it = list.modules.begin(); it != list.modules.end(); ++it) {
        if (*it == this) {
            list.modules.erase(it);
            break;
        }
    }
}

krModule* krModule::find(const char* name)
{
    if (!name)
        return nullptr;
    ModuleList& list = moduleList();
    zuLockGuard<zuMutex> lock(list.mutex);
    for (krModule* module : list.modules) {
        const char* moduleName = module->getName();
        if (moduleName && std::strcmp(moduleName, name) == 0)
            return module;
    }
    return nullptr;
}

int krModule::initializeModule(const char* name)
{
    krTestingState::countInitializeModule();
    if (krTestingState::consumeInitializeModuleFailure())
        return -32767;
    // The coordinate-system module needs no set-up of its own here.
    if (name && std::strcmp(name, "krcoordsys") == 0)
        return 1;
    return -32767;
}

zuBase::ClassType* krModule::getStaticClassType()
{
    if (zuTesting::builtInClassTypesHidden())
        return nullptr;
    // Built in, like zuBase's record: static storage, never released.
    alignas(ClassType) static unsigned char storage[sizeof(ClassType)];
    static ClassType* record = ::new (static_cast<void*>(storage))
        ClassType("krModule", zuBase::getStaticClassType(), zuFunctorR<zuBase*>(), false, false);
    return record;
}

int krModule::initialize(int, char** const)
{
    return 1;
}

void krModule::preConfigure() {}

void krModule::configure()
{
    m_configured = true;
}

bool krModule::isConfigured() const
{
    return m_configured;
}

void krModule::unconfigure()
{
    m_configured = false;
}

void krModule::onFirstFrame() {}
void krModule::onLastFrame() {}
void krModule::shutdown() {}
