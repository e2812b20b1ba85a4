#ifndef LX_RECORDFILEREADER_H
#define LX_RECORDFILEREADER_H

#include <nlohmann/json_fwd.hpp>

#include <string>

class lxCoordSys;
class lxCoverage;
class lxGridDataset;
class lxLevelList;
class lxRecordFile;
struct lxDataExtent;

// Reads one record file into a new lxRecordFile: the worker behind
// lxRecordFile::load, private to the tile metadata library. Every error
// names the file and the field path; on error no record survives.
class lxRecordFileReader {
public:
    explicit lxRecordFileReader(const std::string& path);
    // Records from a record file's text read elsewhere: `name` stands for
    // the file in errors; relative directories are taken from the current
    // folder.
    lxRecordFileReader(const std::string& name, std::string text);

    // The records, or null with error() set. Throws nothing but
    // std::bad_alloc (from building the error text).
    lxRecordFile* read();
    const std::string& error() const { return m_error; }

    lxRecordFileReader(const lxRecordFileReader&) = delete;
    lxRecordFileReader& operator=(const lxRecordFileReader&) = delete;

private:
    using Json = nlohmann::json;

    std::string readText() const;
    void readDatabase(const Json& top, lxRecordFile& file) const;
    lxGridDataset* readGridDataset(const Json& object, const std::string& path) const;
    lxLevelList* readLevels(const Json& levels, const std::string& path, int firstLevel) const;
    lxLevelList* readLevelArray(const Json& levels, const std::string& path, int firstLevel) const;
    lxLevelList* readCompactLevels(const Json& levels, const std::string& path, int firstLevel) const;
    lxCoverage* readCoverage(const Json& object, const std::string& path) const;
    // A dataset's "dataExtent": an area that overlaps the grid's coverage.
    lxDataExtent readDataExtent(const Json& object, const std::string& path, const lxCoverage& coverage) const;
    lxCoordSys* readCoordSys(const Json& object, const std::string& path) const;
    // A relative directory made absolute against the record file's folder;
    // an empty or absolute one as it is.
    std::string resolveDirectory(const std::string& directory) const;

    std::string m_path;
    std::string m_folder;  // where relative directories start
    std::string m_text;
    bool m_hasText;
    std::string m_error;
};

#endif
