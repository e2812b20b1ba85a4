/*
 * Loads record files and keeps a database record and grid dataset records. Both loaders follow one
 * path: clear the caller's error text, check the arguments, then run a reader whose error is
 * copied out on failure. Exceptions derived from std::exception stop here and become an
 * out-of-memory text with a null result. The object holds one counted reference per entry and one
 * to the database, and its destructor drops them; the getters hand out plain pointers without
 * adding a reference.
 */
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
    // snprintf cuts a text that does not fit and still ends it with a null character.
    if (errorText && errorSize > 0)
        std::snprintf(errorText, errorSize, "%s", text);
}

// Runs `reader`, copying its error.
lxRecordFile* readRecords(lxRecordFileReader& reader, char* errorText, unsigned int errorSize)
{
    lxRecordFile* file = reader.read();
    if (!file)
        copyError(reader.error().c_str(), errorText, errorSize);
    return file;
}

// Memory ran out while building the records or their error text.
lxRecordFile* outOfMemory(const char* name, char* errorText, unsigned int errorSize)
{
    // Written straight into the caller's buffer, as building a std::string could fail again.
    if (errorText && errorSize > 0)
        std::snprintf(errorText, errorSize, "%s: out of memory", name);
    return nullptr;
}

}  // namespace

lxRecordFile::lxRecordFile() : m_database(nullptr) {}

lxRecordFile::~lxRecordFile()
{
    for (const Entry& entry : m_entries)
        entry.gridDataset->unref();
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
        return readRecords(reader, errorText, errorSize);
    } catch (const std::exception&) {
        return outOfMemory(path, errorText, errorSize);
    }
}

lxRecordFile* lxRecordFile::loadText(const char* name, const char* text, unsigned int size, char* errorText,
                                     unsigned int errorSize)
{
    copyError("", errorText, errorSize);
    if (!name || (!text && size > 0)) {
        copyError("no record text given", errorText, errorSize);
        return nullptr;
    }
    try {
        // The size is passed on, so the text needs no terminator and may contain null characters.
        lxRecordFileReader reader(name, std::string(text ? text : "", size));
        return readRecords(reader, errorText, errorSize);
    } catch (const std::exception&) {
        return outOfMemory(name, errorText, errorSize);
    }
}

lxDatabase* lxRecordFile::getDatabase() const
{
    return m_database;
}

int lxRecordFile::getNumGridDatasets() const
{
    return static_cast<int>(m_entries.size());
}

lxGridDataset* lxRecordFile::getGridDataset(int index) const
{
    // The sign is tested first, as a negative index would turn into a huge std::size_t.
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size())
        return nullptr;
    return m_entries[static_cast<std::size_t>(index)].gridDataset;
}

bool lxRecordFile::getDataExtent(int index, lxDataExtent* extent) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size())
        return false;
    const Entry& entry = m_entries[static_cast<std::size_t>(index)];
    if (!entry.hasDataExtent)
        return false;
    if (extent)
        *extent = entry.dataExtent;
    return true;
}

lxGridDataset* lxRecordFile::findGridDataset(const char* name) const
{
    if (!name)
        return nullptr;
    // Of several datasets with the same name, the one added first is found.
    for (const Entry& entry : m_entries) {
        if (std::strcmp(entry.gridDataset->datasetName().c_str(), name) == 0)
            return entry.gridDataset;
    }
    return nullptr;
}

bool lxRecordFile::addGridDataset(lxGridDataset* gridDataset, const lxDataExtent* dataExtent)
{
    if (!gridDataset)
        return false;
    Entry entry{gridDataset, dataExtent != nullptr, lxDataExtent{0.0, 0.0, 0.0, 0.0}};
    if (dataExtent)
        entry.dataExtent = *dataExtent;
    try {
        // The reference is taken only after the append succeeds, so a false return leaves the
        // dataset's count as it was.
        m_entries.push_back(entry);
    } catch (...) {
        return false;
    }
    gridDataset->ref();
    return true;
}

void lxRecordFile::setDatabase(lxDatabase* database)
{
    // The new reference comes first, so setting the same database again cannot drop its last one.
    if (database)
        database->ref();
    if (m_database)
        m_database->unref();
    m_database = database;
}
