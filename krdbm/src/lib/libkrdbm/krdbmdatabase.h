#ifndef KRDBM_DATABASE_H
#define KRDBM_DATABASE_H

#include "krdbm_export.h"
#include "krdbmdefs.h"
#include "zuAlloc.h"
#include "zuBase.h"
#include "zuClassType.h"
#include "zuVector.h"

#include <cstddef>

class krDBMDataset;
class lxDatabase;

// A named host object holding an ordered list of datasets and the tile
// metadata record of the database. Owns neither the datasets nor the record;
// keeps the back-pointer of every dataset it lists or unlists in step.
//
// List operations return KR_SUCCESS (1) or KR_FAILURE (-32767); a failed
// operation changes nothing. A null dataset pointer is refused with
// KR_FAILURE by every operation that takes one. Positions are the list's
// const_iterators; a position-based operation acts at the first entry
// holding the dataset found at the position, or at the end when this list
// holds no such entry.
//
// Threads: a database, its list and the datasets in it are used by one
// thread at a time; no list operation locks. A host that works in parallel
// gives each thread databases and datasets of its own (copies of a grid
// dataset), as `krdbm-tiles check --jobs` does.
class KRDBM_EXPORT krDBMDatabase : public zuBase {
public:
    using DatasetList = zuVector<krDBMDataset*, zuAllocSTL<krDBMDataset*>>;
    using const_iterator = DatasetList::const_iterator;
    using Iterator = zuBase::ConstIteratorInstanceAdaptor<krDBMDatabase>;

    // An empty database without a record, registered with its class record.
    krDBMDatabase();
    krDBMDatabase(const krDBMDatabase&) = delete;
    krDBMDatabase& operator=(const krDBMDatabase&) = delete;

    ClassType* getClassType() const override;
    bool isOfClassType(zuClassType* other) const override;
    bool isExactClassType(zuClassType* other) const override;

    // Inserts before the target place, then points the dataset at this
    // database. -32767, with nothing changed, when the list cannot grow.
    virtual int insert_dataset(krDBMDataset* dataset, const_iterator position);
    // insert_dataset at the end; its result.
    virtual int push_back_dataset(krDBMDataset* dataset);
    // Detaches the dataset at the target place, stores and attaches the new
    // one. -32767 when the target place is the end.
    virtual int replace_dataset(krDBMDataset* dataset, const_iterator position);
    // Detaches the dataset at the target place and removes the entry.
    // -32767 when the target place is the end.
    virtual int erase_dataset(const_iterator position);
    // The database's tile metadata record (not owned; null allowed).
    virtual void setLxHandle(lxDatabase* handle);
    virtual lxDatabase* getLxHandle() const;

    unsigned int size_dataset() const;
    unsigned int getNumDatasets() const;
    bool empty_dataset() const;
    const_iterator begin_dataset() const;
    const_iterator end_dataset() const;
    // The entry at the index; null when the index is out of range.
    krDBMDataset* getDataset(int index);

    // insert_dataset before the first entry holding the dataset found at the
    // index; -32767 when the index is not that of an entry (appending is
    // push_back_dataset). -32767 when the insertion returned -32767, 1 for
    // any other result of it (a derived insertion may return other values).
    int addDataset(krDBMDataset* dataset, int index);
    // Detaches the dataset and removes its first entry; -32767 when unlisted.
    int removeDataset(krDBMDataset* dataset);
    // Replaces the first entry holding oldDataset by newDataset, detaching
    // the old one and attaching the new one; -32767 when oldDataset is
    // unlisted.
    int replaceDataset(krDBMDataset* oldDataset, krDBMDataset* newDataset);

    // The database class's record; null while the class is not registered.
    static zuBase::ClassType* getStaticClassType();
    // Registered databases.
    static Iterator begin();
    static Iterator end();
    static unsigned int size();
    static bool empty();
    // A registered database of that name, or null.
    static krDBMDatabase* find(const char* name);
    // The n-th (from 0) registered database bearing that name (compared byte
    // for byte), or null; walks the instances under the record's lock.
    static krDBMDatabase* find(const char* name, int n);
    // The factory of the class record: a new, registered database, or null
    // when out of memory.
    static krDBMDatabase* create();
    // Creates the class record unless it exists. Always 1.
    static int initializeClass();
    // Deletes the class record, if any. Always 1.
    static int shutdownClass();

protected:
    // Unregisters first; the listed datasets are left as they are.
    ~krDBMDatabase() override;

private:
    // Index of the first entry holding the dataset; size_dataset() if none.
    std::size_t indexOf(const krDBMDataset* dataset) const;
    // Index of the place a position-based operation acts at.
    std::size_t targetIndex(const_iterator position) const;

    static zuBase::ClassType* s_classType;

    lxDatabase* m_lxHandle;
    DatasetList m_datasets;
};

#endif
