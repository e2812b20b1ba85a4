#ifndef KRDBM_DATASET_H
#define KRDBM_DATASET_H

#include "krdbm_export.h"

class krDBMDatabase;
class lxDataset;

// Base of every dataset a database lists: the dataset's tile metadata record
// and the database that listed it last. Owns neither.
class KRDBM_EXPORT krDBMDataset {
public:
    // Shallow copies: the copy names the same record and database (it is
    // not thereby in that database's list).
    krDBMDataset(const krDBMDataset& other);
    krDBMDataset& operator=(const krDBMDataset& other);
    virtual ~krDBMDataset();

    // Texts of the attached record (a record must be attached).
    const char* getDatasetName() const;
    const char* getDatasetTitle() const;
    const char* getVolume() const;
    const char* getRootPath() const;

    void setDatabase(krDBMDatabase* database);
    krDBMDatabase* getDatabase() const;

protected:
    krDBMDataset();

    virtual void setLxDataset(lxDataset* record);
    lxDataset* getLxDataset() const;

private:
    lxDataset* m_lxDataset;
    krDBMDatabase* m_database;
};

#endif
