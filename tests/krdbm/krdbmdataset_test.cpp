// The dataset base: its record texts, its back-pointer and its copies.
#include "krdbmdataset.h"
#include "krdbmdatabase.h"
#include "lxDataset.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Makes the protected constructor and record access available to tests.
class TestDataset : public krDBMDataset {
public:
    TestDataset() = default;
    using krDBMDataset::getLxDataset;
    using krDBMDataset::setLxDataset;
};

// Ends an object by giving up a reference. A new record has a count of 0, so a single unref()
// frees it.
struct Unref {
    void operator()(const zuMemBase* object) const
    {
        if (object)
            object->unref();
    }
};
using RecordPtr = std::unique_ptr<lxDataset, Unref>;

// Gives a record with four different texts, so that an accessor reading the wrong field would
// show. The result is null if the allocation failed, and callers assert on that.
RecordPtr makeRecord(const char* name)
{
    RecordPtr record(new lxDataset);
    if (record) {
        record->datasetName() = name;
        record->datasetTitle() = "Title";
        record->volume() = "E:";
        record->rootPath() = "\\tiles";
    }
    return record;
}

// Database pointers are only stored and compared here, never followed.
krDBMDatabase* fakeDatabase(int n)
{
    // Two bytes give two different addresses, enough to tell database 0 from database 1. n must be
    // 0 or 1.
    static char storage[2];
    return reinterpret_cast<krDBMDatabase*>(&storage[n]);
}

TEST(DatasetTest, NewDatasetHasNeitherRecordNorDatabase)
{
    TestDataset dataset;
    EXPECT_EQ(nullptr, dataset.getDatabase());
    EXPECT_EQ(nullptr, dataset.getLxDataset());
    // Without a record the texts are empty rather than a crash.
    EXPECT_STREQ("", dataset.getDatasetName());
    EXPECT_STREQ("", dataset.getRootPath());
}

TEST(DatasetTest, TextsComeFromTheRecordUncached)
{
    // Declared before the dataset, so the record outlives the dataset that points to it.
    RecordPtr record = makeRecord("elevation");
    ASSERT_NE(nullptr, record);
    TestDataset dataset;
    dataset.setLxDataset(record.get());
    EXPECT_EQ(record.get(), dataset.getLxDataset());

    // Compares the pointers and not the texts: the dataset hands out the record's own buffer. Such
    // a pointer should not be kept across a change of the record.
    EXPECT_EQ(record->datasetName().c_pstr(), dataset.getDatasetName());
    EXPECT_STREQ("elevation", dataset.getDatasetName());
    EXPECT_STREQ("Title", dataset.getDatasetTitle());
    EXPECT_STREQ("E:", dataset.getVolume());
    EXPECT_STREQ("\\tiles", dataset.getRootPath());

    // Changed through the record alone. The dataset must show the new texts at the next call
    // without being told.
    record->datasetName() = "imagery";
    record->rootPath() = "/data";
    EXPECT_STREQ("imagery", dataset.getDatasetName());
    EXPECT_STREQ("/data", dataset.getRootPath());

    dataset.setLxDataset(nullptr);
    EXPECT_EQ(nullptr, dataset.getLxDataset());
}

TEST(DatasetTest, SetDatabaseStoresAndClears)
{
    TestDataset dataset;
    dataset.setDatabase(fakeDatabase(0));
    EXPECT_EQ(fakeDatabase(0), dataset.getDatabase());
    dataset.setDatabase(nullptr);
    EXPECT_EQ(nullptr, dataset.getDatabase());
}

TEST(DatasetTest, CopiesShareRecordAndDatabase)
{
    RecordPtr first = makeRecord("first");
    RecordPtr second = makeRecord("second");
    ASSERT_TRUE(first && second);

    TestDataset source;
    source.setLxDataset(first.get());
    source.setDatabase(fakeDatabase(0));

    const TestDataset copy(source);
    EXPECT_EQ(first.get(), copy.getLxDataset());
    EXPECT_EQ(fakeDatabase(0), copy.getDatabase());

    // The target starts with another record and another database, so the assignment has to
    // overwrite both to pass.
    TestDataset target;
    target.setLxDataset(second.get());
    target.setDatabase(fakeDatabase(1));
    target = source;
    EXPECT_EQ(first.get(), target.getLxDataset());
    EXPECT_EQ(fakeDatabase(0), target.getDatabase());
    EXPECT_STREQ("first", target.getDatasetName());
}

TEST(DatasetTest, CopyOfAListedDatasetIsNotListed)
{
    ASSERT_EQ(1, krDBMDatabase::initializeClass());
    std::unique_ptr<krDBMDatabase, Unref> database(krDBMDatabase::create());
    ASSERT_NE(nullptr, database);
    TestDataset listed;
    ASSERT_EQ(1, database->push_back_dataset(&listed));

    // Copying takes over the back-pointer but does not touch the database's list. A dataset that
    // names a database is therefore not proved to be in its list.
    const TestDataset copy(listed);
    EXPECT_EQ(database.get(), copy.getDatabase());
    EXPECT_EQ(1u, database->getNumDatasets());
    EXPECT_EQ(&listed, database->getDataset(0));

    // Released before the class is shut down. This test has no fixture, so it registers and
    // unregisters the class itself.
    database.reset();
    krDBMDatabase::shutdownClass();
}

TEST(DatasetTest, DestructionLeavesTheRecordAlone)
{
    RecordPtr record = makeRecord("elevation");
    ASSERT_NE(nullptr, record);
    {
        // Held by a pointer to the base class, so the end of this block also destroys a derived
        // dataset through krDBMDataset.
        std::unique_ptr<krDBMDataset> dataset(new TestDataset);
        static_cast<TestDataset&>(*dataset).setLxDataset(record.get());
    }
    // The count is 0 as at creation, so the dataset left no reference behind, and reading the name
    // shows that the record was not freed with it.
    EXPECT_EQ(0, record->getRef());
    EXPECT_STREQ("elevation", record->datasetName().c_pstr());
}

}  // namespace
