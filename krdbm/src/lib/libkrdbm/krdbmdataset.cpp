/*
 * Reads each text from the attached record at the moment of the call and caches none, so a change
 * of record or of its texts shows at the next call.
 */
#include "krdbmdataset.h"
#include "lxDataset.h"

namespace {

// What the text getters give while no record is attached.
const char* const kNoText = "";

}  // namespace

krDBMDataset::krDBMDataset() : m_lxDataset(nullptr), m_database(nullptr) {}

krDBMDataset::krDBMDataset(const krDBMDataset& other)
    : m_lxDataset(other.m_lxDataset), m_database(other.m_database)
{
}

krDBMDataset& krDBMDataset::operator=(const krDBMDataset& other)
{
    m_lxDataset = other.m_lxDataset;
    m_database = other.m_database;
    return *this;
}

krDBMDataset::~krDBMDataset() = default;

const char* krDBMDataset::getDatasetName() const
{
    return m_lxDataset ? m_lxDataset->datasetName().c_pstr() : kNoText;
}

const char* krDBMDataset::getDatasetTitle() const
{
    return m_lxDataset ? m_lxDataset->datasetTitle().c_pstr() : kNoText;
}

const char* krDBMDataset::getVolume() const
{
    return m_lxDataset ? m_lxDataset->volume().c_pstr() : kNoText;
}

const char* krDBMDataset::getRootPath() const
{
    return m_lxDataset ? m_lxDataset->rootPath().c_pstr() : kNoText;
}

void krDBMDataset::setDatabase(krDBMDatabase* database)
{
    // Only the pointer changes here; the database's list is not touched, so the list operations of
    // krDBMDatabase have to keep the two in step.
    m_database = database;
}

krDBMDatabase* krDBMDataset::getDatabase() const
{
    return m_database;
}

void krDBMDataset::setLxDataset(lxDataset* record)
{
    // Passing null detaches the record, after which the text getters give kNoText.
    m_lxDataset = record;
}

lxDataset* krDBMDataset::getLxDataset() const
{
    return m_lxDataset;
}
