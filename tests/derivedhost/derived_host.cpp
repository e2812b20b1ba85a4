// A host program that derives from the module's exported classes, as a host
// does: its overrides are called from inside the module (through the
// virtual tables the module exports), and the module's base functions from
// the host. Built with the module's own toolchain: on the MSVC-ABI builds
// this is a program of Microsoft's C++ ABI using krdbm.dll.
#include "gridrecords.h"
#include "krdbm.h"
#include "krdbmdatabase.h"
#include "krdbmdataset.h"
#include "krdbmdefs.h"
#include "krdbmgriddataset.h"
#include "minitest.h"

namespace {

// Moves the grid's first level to 10; the module names the files of level
// 10 after the record's first level entry.
class ShiftedGridDataset : public krDBMGridDataset {
public:
    explicit ShiftedGridDataset(lxGridDataset* record) { setLxGridDataset(record); }

    int getFirstLevel() const override { return 10; }
    int preConfigure() override
    {
        ++preConfigureCalls;
        return krDBMGridDataset::preConfigure();
    }

    int preConfigureCalls = 0;
};

// Counts the insertions the module's push_back_dataset and addDataset make
// through the virtual insert_dataset.
class CountingDatabase : public krDBMDatabase {
public:
    int insert_dataset(krDBMDataset* dataset, const_iterator position) override
    {
        ++insertions;
        return krDBMDatabase::insert_dataset(dataset, position);
    }

    int insertions = 0;

protected:
    ~CountingDatabase() override = default;
};

class PlainDataset : public krDBMDataset {};

}  // namespace

MT_CASE(moduleCallsTheHostsOverride)
{
    GridRecords records;
    records.setName("grid");
    records.addLevel("a", 1, 1);
    records.addLevel("b", 2, 2);
    records.setPattern("$(LEVELNAME)/$(LEVEL)_$(COL)_$(ROW)");
    ShiftedGridDataset shifted(records.grid());
    krDBMGridDataset& base = shifted;

    MT_CHECK_EQ(KR_SUCCESS, base.preConfigure());  // empty directory: returns early
    MT_CHECK_EQ(1, shifted.preConfigureCalls);
    MT_CHECK_EQ(10, base.getFirstLevel());
    MT_CHECK_EQ(2, base.getNumLevels());  // the record's, not overridden

    // getFilename runs in the module and asks the override for the first level.
    char out[1024];
    base.getFilename(11, 1, 0, out);
    MT_CHECK_STR("b/11_1_0", out);
    base.getFilename(10, 0, 0, out);
    MT_CHECK_STR("a/10_0_0", out);
}

MT_CASE(derivedDatabaseIsUsedByTheModulesListOperations)
{
    MT_REQUIRE(krDBMDatabase::initializeClass() == 1);
    {
        CountingDatabase* database = new CountingDatabase;
        MT_REQUIRE(database != nullptr);
        database->setName("counted");
        PlainDataset first, second;
        MT_CHECK_EQ(KR_SUCCESS, database->push_back_dataset(&first));
        MT_CHECK_EQ(KR_SUCCESS, database->addDataset(&second, 0));
        MT_CHECK_EQ(2, database->insertions);
        MT_CHECK(database->getDataset(0) == &second);

        // Found through the module's registry as what it is.
        zuBase* found = krDBMDatabase::getStaticClassType()->findInstance("counted", true);
        MT_CHECK(dynamic_cast<CountingDatabase*>(found) == database);
        MT_CHECK_SAME(database, krDBMDatabase::find("counted", 0));
        database->removeDataset(&first);
        database->removeDataset(&second);
        database->unref();
    }
    MT_CHECK_EQ(1, krDBMDatabase::shutdownClass());
}

MT_CASE(entryFromTheHost)
{
    krDBMModule* module = krdbmInitialize();
    MT_REQUIRE(module != nullptr);
    krModule* asModule = module;
    MT_CHECK_EQ(1, asModule->initialize(0, nullptr));
    MT_CHECK(dynamic_cast<krDBMModule*>(krModule::find("krdbm")) == module);
    asModule->shutdown();
    module->unref();
}

int main(int argc, char** argv)
{
    return minitest::main(argc, argv);
}
