#ifndef KRDBM_TILES_TILESESSION_H
#define KRDBM_TILES_TILESESSION_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

class krDBMDatabase;
class krModule;
class lxRecordFile;

namespace tiles {

class HostGridDataset;
class ModuleLibrary;

// One host session with the module over the records of one record file.
//
// Opening reads the record file, loads the module's library, enters the
// module and initialises it, creates the database through the registry's
// factory for "krDBMDatabase", names it after the record and attaches the
// record, then creates one grid dataset per grid record, lists it in the
// database and configures it (preConfigure). Closing undoes all of it in
// reverse order: datasets out of the database and deleted, the database
// released, the module shut down and released, the library unloaded, the
// records released.
class TileSession {
public:
    // Throws Error (after undoing what was done) when any step fails; a
    // dataset whose configuration fails is kept and reported as such. The
    // record file "-" is standard input.
    TileSession(const std::string& recordPath, const std::string& modulePath);
    ~TileSession();

    TileSession(const TileSession&) = delete;
    TileSession& operator=(const TileSession&) = delete;

    const std::string& recordPath() const { return m_recordPath; }
    const std::string& modulePath() const;
    const char* databaseName() const;

    int numDatasets() const { return static_cast<int>(m_entries.size()); }
    HostGridDataset& dataset(int index) const;
    // The root path the record file gave, before configuration rewrote it.
    const std::string& givenRootPath(int index) const;
    // Whether preConfigure reported success.
    bool preConfigureSucceeded(int index) const;
    // Why the dataset's tiles cannot be looked for, as the end of "dataset
    // NAME...": " is not configured (...)", or ": root path ... is not a
    // directory" for a root (volume and root path as given) that exists as
    // something else, which the module's configuration lets pass. Empty
    // when they can.
    std::string unusableReason(int index) const;
    // Whether the dataset's directory as it is now (volume and root path)
    // is a directory, where configuration's own query of it answers that:
    // the dataset is configured and its root path was not cut. Empty
    // otherwise, for the caller to ask the file system.
    std::optional<bool> rootIsDirectory(int index) const;

    // The indices of the datasets to work on: the one whose dataset name is
    // `name`, or every dataset when `name` is empty. Throws Error for a
    // name that no dataset has.
    std::vector<int> select(const std::string& name) const;
    // The one dataset to work on: the named one, or the only one. Throws
    // Error when the file has several and none is named.
    int selectOne(const std::string& name) const;

private:
    struct Entry {
        std::unique_ptr<HostGridDataset> dataset;
        std::string givenRootPath;
        std::string rootProblem;  // empty, or why the root is no directory
        std::string queriedDirectory;  // what configuration queried, normalised
        bool isDirectory = false;  // what that query found
        bool listed = false;
        bool preConfigured = false;
    };

    void open(const std::string& modulePath);
    void createDatabase();
    void addDatasets();
    void close();
    std::string datasetNames() const;

    std::string m_recordPath;
    lxRecordFile* m_records;
    std::unique_ptr<ModuleLibrary> m_library;
    krModule* m_module;
    bool m_moduleInitialized;
    krDBMDatabase* m_database;
    std::vector<Entry> m_entries;
};

}  // namespace tiles

#endif
