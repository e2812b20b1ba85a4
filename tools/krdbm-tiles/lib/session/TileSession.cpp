/*
 * Runs the module over one record file, from loading the records to unloading the library. The
 * constructor goes through open, createDatabase and addDatasets, each relying on what the one
 * before it set up, and close takes it down in reverse from whatever point was reached. Each entry
 * keeps what configuration found out about its root directory, which unusableReason and
 * rootIsDirectory later answer from without a new query. select and selectOne turn a dataset name
 * into indices for the other accessors.
 */
#include "session/TileSession.h"
#include "krdbmdatabase.h"
#include "krdbmdefs.h"
#include "krModule.h"
#include "lxBoundedFile.h"
#include "lxDatabase.h"
#include "lxGridDataset.h"
#include "lxRecordFile.h"
#include "session/HiddenNotices.h"
#include "session/HostGridDataset.h"
#include "session/ModuleLibrary.h"
#include "TilesError.h"
#include "zuBase.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tiles {

namespace {

const char* const kDatabaseClassName = "krDBMDatabase";

// Volume and root path joined, with "/" for every backslash.
std::string directoryOf(const HostGridDataset& dataset, const std::string& rootPath)
{
    std::string directory = dataset.getVolume() + rootPath;
    std::replace(directory.begin(), directory.end(), '\\', '/');
    return directory;
}

// The same directory with and without one "/" at its end compare equal.
std::string withoutTrailingSlash(std::string directory)
{
    // The size test keeps "/" itself whole.
    if (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();
    return directory;
}

// The module only asks whether its dataset directory exists: a file there
// would pass, and every tile under it would be missing without a word.
// `isDirectory` is what the module's own query of it found.
std::string rootProblem(const HostGridDataset& dataset, const std::string& givenRootPath, bool isDirectory)
{
    // Built from the root path as given, because configuration may have rewritten the dataset's
    // own.
    const std::string directory = directoryOf(dataset, givenRootPath);
    if (directory.empty() || isDirectory)
        return "";
    return ": root path " + directory + " is not a directory";
}

// The records of the file at `path`, or of standard input for "-", read by
// the record loader's rules and limit; null with `error` set when they
// cannot be read.
lxRecordFile* loadRecords(const std::string& path, char* error, unsigned int errorSize)
{
    if (path != "-")
        return lxRecordFile::load(path.c_str(), error, errorSize);
    const char* const name = "standard input";
    std::string text;
    std::string problem;
    if (!lxBoundedFile::readDescriptor(0, lxRecordFile::kMaxFileSize, "a record file", text, problem)) {
        std::snprintf(error, errorSize, "%s: %s", name, problem.c_str());
        return nullptr;
    }
    return lxRecordFile::loadText(name, text.data(), static_cast<unsigned int>(text.size()), error, errorSize);
}

}  // namespace

TileSession::TileSession(const std::string& recordPath, const std::string& modulePath)
    : m_recordPath(recordPath), m_records(nullptr), m_module(nullptr), m_moduleInitialized(false),
      m_database(nullptr)
{
    try {
        open(modulePath);
    } catch (...) {
        // The destructor does not run when a constructor throws, so what was opened so far is
        // released here.
        close();
        throw;
    }
}

TileSession::~TileSession()
{
    close();
}

void TileSession::open(const std::string& modulePath)
{
    char error[1024];
    m_records = loadRecords(m_recordPath, error, sizeof error);
    if (!m_records)
        throw Error(error);

    m_library.reset(new ModuleLibrary(modulePath));
    // Stored before initialize is called, so that close releases the module even if that fails.
    m_module = m_library->enter();
    if (m_module->initialize(0, nullptr) != KR_SUCCESS)
        throw Error("the module did not initialise (" + HiddenNotices::whereShown() + ")");
    // Tells close that shutdown is due; a module that failed to initialise is only released.
    m_moduleInitialized = true;
    createDatabase();
    addDatasets();
}

void TileSession::createDatabase()
{
    zuBase::ClassType* classType = zuBase::ClassType::findClassType(kDatabaseClassName);
    if (!classType)
        throw Error(std::string("the module registered no class \"") + kDatabaseClassName + "\"");
    zuBase* object = classType->createInstance();
    if (!object)
        throw Error(std::string("the factory of \"") + kDatabaseClassName + "\" made no database");
    // The cast below is unchecked, so the class is verified first; an object of another class is
    // released here because m_database does not hold it yet.
    if (!object->isOfClassType(classType)) {
        object->unref();
        throw Error(std::string("the factory of \"") + kDatabaseClassName + "\" made an object of another class");
    }
    // From here on close releases the database, whatever is thrown later.
    m_database = static_cast<krDBMDatabase*>(object);
    lxDatabase* record = m_records->getDatabase();
    m_database->setName(record->getName());
    m_database->setLxHandle(record);
}

void TileSession::addDatasets()
{
    m_entries.reserve(static_cast<std::size_t>(m_records->getNumGridDatasets()));
    for (int i = 0; i < m_records->getNumGridDatasets(); ++i) {
        lxGridDataset* record = m_records->getGridDataset(i);
        // The entry is in the list before any step that can throw, so close finds it and its
        // dataset.
        m_entries.emplace_back();
        Entry& entry = m_entries.back();
        // Copied now, as preConfigureSparingly below may rewrite the record's root path.
        entry.givenRootPath = record->rootPath().c_str();
        lxDataExtent extent{};
        const bool hasExtent = m_records->getDataExtent(i, &extent);
        entry.dataset.reset(new HostGridDataset(record, hasExtent ? &extent : nullptr));
        if (m_database->push_back_dataset(entry.dataset.get()) != KR_SUCCESS)
            throw Error(std::string("the database could not list the dataset ") + record->datasetName().c_str());
        // Set only once the database has accepted the dataset, since close removes just the listed
        // ones.
        entry.listed = true;
        // Configured with as few file status queries as the outcome needs:
        // on a share each costs a round trip.
        entry.preConfigured = entry.dataset->preConfigureSparingly(&entry.isDirectory) == KR_SUCCESS;
        // An unconfigured dataset keeps both texts empty; unusableReason and rootIsDirectory test
        // for that case before they use them.
        if (entry.dataset->isConfigured()) {
            entry.rootProblem = rootProblem(*entry.dataset, entry.givenRootPath, entry.isDirectory);
            // Normalised in the same way as the path that rootIsDirectory compares with it.
            entry.queriedDirectory = withoutTrailingSlash(directoryOf(*entry.dataset, entry.givenRootPath));
        }
    }
}

// Copes with a session opened only in part, and a second call finds nothing left to do.
void TileSession::close()
{
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
        // An entry can be listed only after the database was made, so m_database is not null here.
        // Removal comes before clear deletes the datasets, or the database would list deleted
        // objects.
        if (entry->listed)
            m_database->removeDataset(entry->dataset.get());
        entry->listed = false;
    }
    m_entries.clear();
    if (m_database) {
        m_database->unref();
        m_database = nullptr;
    }
    if (m_module) {
        if (m_moduleInitialized)
            m_module->shutdown();
        m_module->unref();
        m_module = nullptr;
        m_moduleInitialized = false;
    }
    // Unloaded only after the module and the database are released, as their code lies in the
    // library.
    m_library.reset();
    // Released last, because the database and the datasets were given records out of this file.
    if (m_records) {
        m_records->unref();
        m_records = nullptr;
    }
}

const std::string& TileSession::modulePath() const
{
    return m_library->path();
}

const char* TileSession::databaseName() const
{
    const char* name = m_database->getName();
    return name ? name : "";
}

HostGridDataset& TileSession::dataset(int index) const
{
    // at throws std::out_of_range for a bad index; a negative one becomes a huge size and is
    // caught too.
    return *m_entries.at(static_cast<std::size_t>(index)).dataset;
}

const std::string& TileSession::givenRootPath(int index) const
{
    return m_entries.at(static_cast<std::size_t>(index)).givenRootPath;
}

bool TileSession::preConfigureSucceeded(int index) const
{
    return m_entries.at(static_cast<std::size_t>(index)).preConfigured;
}

std::string TileSession::unusableReason(int index) const
{
    const Entry& entry = m_entries.at(static_cast<std::size_t>(index));
    // Tested first, as rootProblem is filled in only for a configured dataset.
    if (!entry.dataset->isConfigured())
        return std::string(" is not configured (") + entry.dataset->notConfiguredReason() + ")";
    return entry.rootProblem;
}

std::optional<bool> TileSession::rootIsDirectory(int index) const
{
    const Entry& entry = m_entries.at(static_cast<std::size_t>(index));
    // The stored answer holds only while the path is still the one queried: "/data/tiles/" matches
    // "/data/tiles", but a root path cut to "/data" does not and gives no answer.
    if (!entry.dataset->isConfigured() ||
        withoutTrailingSlash(directoryOf(*entry.dataset, entry.dataset->getRootPath())) != entry.queriedDirectory)
        return std::nullopt;
    return entry.isDirectory;
}

std::vector<int> TileSession::select(const std::string& name) const
{
    std::vector<int> indices;
    for (int i = 0; i < numDatasets(); ++i) {
        // Datasets that share a name are all selected.
        if (name.empty() || name == dataset(i).getDatasetName())
            indices.push_back(i);
    }
    // A file without datasets also ends here, even for an empty name.
    if (indices.empty())
        throw Error(m_recordPath + " has no dataset named \"" + name + "\" (it has " + datasetNames() + ")");
    return indices;
}

int TileSession::selectOne(const std::string& name) const
{
    if (name.empty() && numDatasets() > 1)
        throw Error(m_recordPath + " has several datasets (" + datasetNames() + "); choose one with --dataset");
    // select throws rather than return an empty list, so front is valid; of several datasets with
    // the same name the first is taken.
    return select(name).front();
}

std::string TileSession::datasetNames() const
{
    std::string names;
    for (int i = 0; i < numDatasets(); ++i)
        names += (i ? ", " : "") + std::string(dataset(i).getDatasetName());
    return names;
}

}  // namespace tiles
