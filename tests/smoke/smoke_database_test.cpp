// A database's list of datasets: the operations and the back-pointers.
#include "krdbmdatabase.h"
#include "krdbmdefs.h"
#include "minitest.h"
#include "smokeobjects.h"
#include "zuTesting.h"

namespace {

// True when the list holds exactly the given datasets, in this order.
bool listIs(krDBMDatabase& database, krDBMDataset* const* expected, unsigned int count)
{
    // The count is compared first, so a longer list with the same beginning does not pass.
    if (database.getNumDatasets() != count)
        return false;
    for (unsigned int i = 0; i < count; ++i) {
        if (database.getDataset(static_cast<int>(i)) != expected[i])
            return false;
    }
    return true;
}

}  // namespace

MT_CASE(datasetListOperationsKeepTheBackPointers)
{
    // The class must be initialised before create(); the inner scope releases the database before
    // shutdownClass() runs.
    MT_REQUIRE(krDBMDatabase::initializeClass() == 1);
    {
        Held<krDBMDatabase> database(krDBMDatabase::create());
        MT_REQUIRE(database.get() != nullptr);
        SmokeDataset d1, d2, d3, d4, d5;

        MT_CHECK(database->empty_dataset());
        MT_CHECK(database->begin_dataset() == database->end_dataset());
        MT_CHECK(database->getDataset(0) == nullptr);
        // addDataset() inserts before an existing entry, so an empty list has no valid index. The
        // failed call must also leave the back-pointer alone.
        MT_CHECK_EQ(KR_FAILURE, database->addDataset(&d1, 0));  // index 0 of an empty list
        MT_CHECK(d1.getDatabase() == nullptr);
        MT_CHECK_EQ(KR_FAILURE, database->erase_dataset(database->end_dataset()));

        MT_CHECK_EQ(KR_SUCCESS, database->push_back_dataset(&d1));
        MT_CHECK_EQ(KR_SUCCESS, database->push_back_dataset(&d2));
        MT_CHECK_EQ(KR_SUCCESS, database->push_back_dataset(&d3));
        MT_CHECK_SAME(database.get(), d2.getDatabase());
        krDBMDataset* const three[] = {&d1, &d2, &d3};
        MT_CHECK(listIs(*database.get(), three, 3));
        // Indexes just outside 0 to 2 give null rather than an entry.
        MT_CHECK(database->getDataset(-1) == nullptr);
        MT_CHECK(database->getDataset(3) == nullptr);

        // Inserting at index 1 moves d2 and d3 back one place, giving d1, d4, d2, d3.
        MT_CHECK_EQ(KR_SUCCESS, database->addDataset(&d4, 1));
        krDBMDataset* const inserted[] = {&d1, &d4, &d2, &d3};
        MT_CHECK(listIs(*database.get(), inserted, 4));
        // With four entries the last valid index is 3; appending is left to push_back_dataset().
        MT_CHECK_EQ(KR_FAILURE, database->addDataset(&d5, 4));  // not an entry's index

        // Takes out d4 at index 1, so the list is d1, d2, d3 again.
        MT_CHECK_EQ(KR_SUCCESS, database->erase_dataset(database->begin_dataset() + 1));
        MT_CHECK(d4.getDatabase() == nullptr);
        // The new dataset takes the old one's place and both back-pointers change: d1, d5, d3.
        MT_CHECK_EQ(KR_SUCCESS, database->replaceDataset(&d2, &d5));
        MT_CHECK(d2.getDatabase() == nullptr);
        MT_CHECK_SAME(database.get(), d5.getDatabase());
        // The iterator form replaces whatever stands at the position. Here d2, detached a moment
        // ago, takes the place of d1.
        MT_CHECK_EQ(KR_SUCCESS, database->replace_dataset(&d2, database->begin_dataset()));
        MT_CHECK(d1.getDatabase() == nullptr);
        krDBMDataset* const replaced[] = {&d2, &d5, &d3};
        MT_CHECK(listIs(*database.get(), replaced, 3));

        MT_CHECK_EQ(KR_SUCCESS, database->removeDataset(&d3));
        // The second removal finds no entry and reports failure, with the back-pointer still null.
        MT_CHECK_EQ(KR_FAILURE, database->removeDataset(&d3));
        MT_CHECK(d3.getDatabase() == nullptr);
        MT_CHECK_EQ(2u, database->size_dataset());

        // A dataset listed twice: operations act at its first entry.
        MT_CHECK_EQ(KR_SUCCESS, database->push_back_dataset(&d2));
        // The list is d2, d5, d2 before this call. Only the leading d2 goes, but its back-pointer
        // is cleared all the same.
        MT_CHECK_EQ(KR_SUCCESS, database->removeDataset(&d2));
        krDBMDataset* const twice[] = {&d5, &d2};
        MT_CHECK(listIs(*database.get(), twice, 2));
        MT_CHECK(d2.getDatabase() == nullptr);  // although still listed
    }
    MT_CHECK_EQ(1, krDBMDatabase::shutdownClass());
}

MT_CASE(listGrowsPastItsFirstBlocks)
{
    MT_REQUIRE(krDBMDatabase::initializeClass() == 1);
    {
        Held<krDBMDatabase> database(krDBMDatabase::create());
        MT_REQUIRE(database.get() != nullptr);
        SmokeDataset datasets[100];
        // Each insertion goes to the front and so moves every earlier entry, which exercises
        // growth and shifting together.
        for (SmokeDataset& dataset : datasets)
            MT_CHECK_EQ(KR_SUCCESS, database->insert_dataset(&dataset, database->begin_dataset()));
        MT_CHECK_EQ(100u, database->getNumDatasets());
        // Front insertion reverses the order: the last dataset inserted is at index 0 and the
        // first at index 99.
        MT_CHECK_SAME(&datasets[99], database->getDataset(0));
        MT_CHECK_SAME(&datasets[0], database->getDataset(99));
        // The datasets are declared after the database and so are destroyed before it; emptying
        // the list first leaves it no pointers to them.
        for (SmokeDataset& dataset : datasets)
            database->removeDataset(&dataset);
        MT_CHECK(database->empty_dataset());
    }
    MT_CHECK_EQ(1, krDBMDatabase::shutdownClass());
}

MT_CASE(listThatCannotGrowLeavesTheDatasetUnattached)
{
    MT_REQUIRE(krDBMDatabase::initializeClass() == 1);
    {
        Held<krDBMDatabase> database(krDBMDatabase::create());
        MT_REQUIRE(database.get() != nullptr);
        SmokeDataset dataset;
        // The list's first block comes from the host allocator, which fails once.
        zuTesting::failNextRawBlock();
        // The failure must leave no trace: neither a list entry nor a back-pointer to a database
        // that does not list the dataset.
        MT_CHECK_EQ(KR_FAILURE, database->push_back_dataset(&dataset));
        MT_CHECK(database->empty_dataset());
        MT_CHECK(dataset.getDatabase() == nullptr);
        // The injected failure is used up by now, so the same call succeeds and shows that the
        // list is still usable.
        MT_CHECK_EQ(KR_SUCCESS, database->push_back_dataset(&dataset));
        MT_CHECK_SAME(database.get(), dataset.getDatabase());
        database->removeDataset(&dataset);
    }
    // Keeps an injected failure that was not used up from reaching a later case.
    zuTesting::clearInjectedFailures();
    MT_CHECK_EQ(1, krDBMDatabase::shutdownClass());
}
