#include "lxRecordFile.h"
#include "lxDatabase.h"
#include "lxGridDataset.h"
#include "lxRecordFileReader.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

void copyError(const char* text, char* errorText, unsigned int errorSize)
{
    if (errorText && errorSize > 0)
        std::snprintf(errorText, errorSize, "%s", text);
}

}  // namespace

lxRecordFile::lxRecordFile() : m_database(nullptr) {}

lxRecordFile::~lxRecordFile()
{
    for (lxGridDataset* gridDataset : m_gridDatasets)
        gridDataset->unref();
    if (m_database)
        m_database->unref();
}

lxRecordFile* lxRecordFile::load(const char* path, char* errorText, unsigned int errorSize)
{
    copyError("", errorText, errorSize);
    if (!path) {
        copyError("no record file named", errorText, errorSize);
        return nullptr;
    }
    try {
        lxRecordFileReader reader(path);
        lxRecordFile* file = reader.read();
        if (!file)
            copyError(reader.error().c_str(), errorText, errorSize);
        return file;
    } catch (const std::exception&) {
        // Memory ran out while building the records or their error text.
        if (errorText && errorSize > 0)
            std::snprintf(errorText, errorSize, "%s: out of memory", path);
        return nullptr;
    }
}

lxDatabase* lxRecordFile::getDatabase() const
{
    return m_database;
}

int lxRecordFile::getNumGridDatasets() const
{
    return static_cast<int>(m_gridDatasets.size());
}

lxGridDataset* lxRecordFile::getGridDataset(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_gridDatasets.size())
        return nullptr;
    return m_gridDatasets[static_cast<std::size_t>(index)];
}

lxGridDataset* lxRecordFile::findGridDataset(const char* name) const
{
    if (!name)
        return nullptr;
    for (lxGridDataset* gridDataset : m_gridDatasets) {
        if (std::strcmp(gridDataset->datasetName().c_str(), name) == 0)
            return gridDataset;
    }
    return nullptr;
}

bool lxRecordFile::addGridDataset(lxGridDataset* gridDataset)
{
    if (!gridDataset)
        return false;
    try {
        m_gridDatasets.push_back(gridDataset);
    } catch (...) {
        return false;
    }
    gridDataset->ref();
    return true;
}

void lxRecordFile::setDatabase(lxDatabase* database)
{
    if (database)
        database->ref();
    if (m_database)
        m_database->unref();
    m_database = database;
}
