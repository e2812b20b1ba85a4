#ifndef LX_RECORDFILE_H
#define LX_RECORDFILE_H

#include "lx_export.h"
#include "zuAlloc.h"
#include "zuMemBase.h"

#include <vector>

class lxDatabase;
class lxGridDataset;

// Where a dataset holds data, from the optional "dataExtent" of its record:
// origin and extent in units of the grid's coordinate system, as in its
// coverage. A fact for the tools that check a database; the module never
// sees it, so it stays with the record file rather than in the grid record.
struct lxDataExtent {
    double originX;
    double originY;
    double extentX;
    double extentY;
};

// A record file read into tile metadata records: one database and its grid
// datasets, each grid with its layout, level list, coverage and coordinate
// system records. The file object holds a counted reference to every
// database and grid record it hands out; they live at least as long as it.
//
// Only C types cross the library's boundary: a path in, an error text copied
// into the caller's buffer, records out. Release the object with unref().
class LX_EXPORT lxRecordFile : public zuMemBase {
public:
    // Reads the JSON record file at `path`. Returns the records, or null when
    // the file cannot be read, is not valid JSON, or a field is missing, of
    // the wrong type or out of range; then nothing is left behind and, when
    // `errorSize` > 0, `errorText` holds one line naming the file and the
    // field ("terrain.json: datasets[1].levels[2].rows: must not be
    // negative, got -3"), cut to fit.
    static lxRecordFile* load(const char* path, char* errorText, unsigned int errorSize);
    // The same from the `size` bytes at `text`, a record file read
    // elsewhere (a program's standard input, bounded by kMaxFileSize as a
    // file is): `name` stands for the file in the error text, and relative
    // directories are taken from the current folder.
    static lxRecordFile* loadText(const char* name, const char* text, unsigned int size, char* errorText,
                                  unsigned int errorSize);

    // The most bytes a record file may hold (1 MiB).
    static constexpr unsigned int kMaxFileSize = 1048576;

    lxDatabase* getDatabase() const;
    int getNumGridDatasets() const;
    // The grid record at `index`, in file order; null out of range.
    lxGridDataset* getGridDataset(int index) const;
    // The grid record whose dataset name is `name`; null if there is none.
    lxGridDataset* findGridDataset(const char* name) const;
    // The data extent of the grid at `index` (the index of getGridDataset):
    // true and `*extent` set when its record gives one; false, `*extent`
    // untouched, when it gives none or `index` is out of range.
    //
    // krdbm-tiles' session reads it once for each grid, in file order, and
    // gives it to the grid's dataset (HostGridDataset::dataExtent).
    bool getDataExtent(int index, lxDataExtent* extent) const;

    lxRecordFile(const lxRecordFile&) = delete;
    lxRecordFile& operator=(const lxRecordFile&) = delete;

protected:
    virtual ~lxRecordFile();

private:
    friend class lxRecordFileReader;

    lxRecordFile();
    struct Entry {
        lxGridDataset* gridDataset;
        bool hasDataExtent;
        lxDataExtent dataExtent;
    };

    // Takes a counted reference to the grid, with its data extent when
    // `dataExtent` is not null; false when the list cannot grow.
    bool addGridDataset(lxGridDataset* gridDataset, const lxDataExtent* dataExtent);
    void setDatabase(lxDatabase* database);

    lxDatabase* m_database;
    std::vector<Entry, zuAllocSTL<Entry>> m_entries;
};

#endif
