/*
 * Holds one module reference for the host's lifetime and makes databases by looking up their class
 * by name.
 */
#include "modulehost.h"

#include "krdbm.h"
#include "krdbmdatabase.h"
#include "zuBase.h"

ModuleHost::ModuleHost() : m_module(krdbmInitialize())
{
    // A failed initialize drops the reference without a shutdown; the null pointer then makes
    // ready() false.
    if (m_module && m_module->initialize(0, nullptr) != 1) {
        m_module->unref();
        m_module = nullptr;
    }
}

ModuleHost::~ModuleHost()
{
    if (m_module) {
        m_module->shutdown();
        m_module->unref();
    }
}

krDBMDatabase* ModuleHost::createDatabase(const char* name) const
{
    zuBase::ClassType* record = zuBase::ClassType::findClassType("krDBMDatabase");
    krDBMDatabase* database = record ? static_cast<krDBMDatabase*>(record->createInstance()) : nullptr;
    if (database)
        database->setName(name);
    return database;
}
