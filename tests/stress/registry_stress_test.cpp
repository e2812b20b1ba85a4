// Eight threads at once: each creates databases through the class record's
// factory, names them, finds them by name and by name and number, walks the
// registry under the instance lock, fills and empties its own dataset lists
// and resolves tiles on its own copies of one configured grid dataset.
// Afterwards the registry is empty and nothing tracked is left alive.
//
// Names are set under the instance lock: lookups in other threads read every
// registered object's name, and the host's setName takes no lock of its own.
#include "gridrecords.h"
#include "krdbmdatabase.h"
#include "krdbmdefs.h"
#include "tempdir.h"
#include "testgriddataset.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kThreads = 8;
const int kRounds = 100;
const int kDatabasesPerRound = 3;
const int kCopiesPerRound = 4;
const char* const kSharedName = "shared";

// A tile and the path getFilename gives for it.
struct Tile {
    int level;
    int col;
    int row;
    int result;
    std::string path;
};

std::string resolve(TestGridDataset& dataset, int level, int col, int row, int* result)
{
    char out[1024];
    out[0] = '\0';
    *result = dataset.getFilename(level, col, row, out);
    return out;
}

// Problems one thread saw, reported by the main thread.
class Findings {
public:
    void check(bool ok, const std::string& what)
    {
        if (!ok && m_problems.size() < 20)
            m_problems.push_back(what);
    }
    const std::vector<std::string>& problems() const { return m_problems; }

private:
    std::vector<std::string> m_problems;
};

class RegistryStress : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, krDBMDatabase::initializeClass());

        // Tiles whose names hold level, column, row and the south-west corner.
        m_records.setName("stress");
        m_records.addLevels(3);
        m_records.setCoverage(-180.0, -90.0, 360.0, 180.0, "EPSG:4326");
        m_records.setPattern("L%02d$(LEVEL)/$(ROW)_$(COL)_$(SWLONDEG)_$(SWLATDEG).$(FILEFORMAT)");
        m_records.setFileFormat("dds");
        m_records.setVolume(m_tree.path().c_str());
        m_prototype.reset(new TestGridDataset(m_records.grid()));
        ASSERT_EQ(KR_SUCCESS, m_prototype->preConfigure());

        // Every tile of the three levels exists, plus one that is missing. The
        // path tried last is where a tile's file belongs.
        TestGridDataset probe(*m_prototype);
        for (int level = 0; level < 3; ++level) {
            for (int row = 0; row < (1 << level); ++row) {
                for (int col = 0; col < (1 << level); ++col) {
                    int result = 0;
                    const std::string path = resolve(probe, level, col, row, &result);
                    ASSERT_EQ(0u, path.find(m_tree.path() + "/")) << path;
                    m_tree.makeFile(path.substr(m_tree.path().size() + 1));
                    m_tiles.push_back({level, col, row, KR_SUCCESS, path});
                }
            }
        }
        int result = 0;
        const std::string missing = resolve(probe, 2, 9, 9, &result);
        m_tiles.push_back({2, 9, 9, KR_FAILURE, missing});
    }

    // What lives besides the threads' own objects.
    void countLiveObjects()
    {
        m_trackedBefore = zuTesting::getLiveTrackedAllocations();
        m_objectsBefore = zuTesting::getLiveMemBaseObjects();
    }

    void TearDown() override
    {
        m_prototype.reset();
        krDBMDatabase::shutdownClass();
    }

    void runThread(int index, Findings& findings);

    TempDir m_tree;
    GridRecords m_records;
    std::unique_ptr<TestGridDataset> m_prototype;
    std::vector<Tile> m_tiles;
    int m_trackedBefore = 0;
    int m_objectsBefore = 0;
};

void RegistryStress::runThread(int index, Findings& findings)
{
    const std::string own = "thread-" + std::to_string(index);
    zuBase::ClassType* const record = krDBMDatabase::getStaticClassType();

    for (int round = 0; round < kRounds; ++round) {
        // Through the registry's factory; the new databases are registered.
        krDBMDatabase* databases[kDatabasesPerRound] = {};
        for (krDBMDatabase*& database : databases) {
            database = dynamic_cast<krDBMDatabase*>(record->createInstance());
            findings.check(database != nullptr, "the factory made no database");
            if (!database)
                return;
            database->ref();
        }
        record->lock_instance(true);
        databases[0]->setName(own.c_str());
        databases[1]->setName(own.c_str());
        databases[2]->setName(kSharedName);
        record->unlock_instance(true);

        // Only this thread uses its own name; registration keeps the order
        // of creation.
        findings.check(krDBMDatabase::find(own.c_str()) == databases[0], "find(name)");
        findings.check(krDBMDatabase::find(own.c_str(), 0) == databases[0], "find(name, 0)");
        findings.check(krDBMDatabase::find(own.c_str(), 1) == databases[1], "find(name, 1)");
        findings.check(krDBMDatabase::find(own.c_str(), 2) == nullptr, "find(name, 2)");
        findings.check(krDBMDatabase::find(own.c_str(), -1) == nullptr, "find(name, -1)");
        findings.check(krDBMDatabase::find(kSharedName) != nullptr, "find(shared)");
        findings.check(krDBMDatabase::find(kSharedName, 0) != nullptr, "find(shared, 0)");
        krDBMDatabase::find(kSharedName, kThreads - 1);
        findings.check(krDBMDatabase::find("nobody", 0) == nullptr, "find(nobody, 0)");

        // The walk sees a registry that holds still.
        record->lock_instance(true);
        unsigned int walked = 0;
        int mine = 0;
        int named = 0;
        for (krDBMDatabase::Iterator it = krDBMDatabase::begin(); it != krDBMDatabase::end(); ++it) {
            ++walked;
            const krDBMDatabase* database = *it;
            for (const krDBMDatabase* ownDatabase : databases)
                mine += database == ownDatabase ? 1 : 0;
            named += database->getName() != nullptr ? 1 : 0;
        }
        findings.check(walked == krDBMDatabase::size(), "walk and size() agree under the lock");
        findings.check(!krDBMDatabase::empty(), "empty() while databases live");
        findings.check(mine == kDatabasesPerRound, "the walk meets every database of this thread");
        findings.check(named >= kDatabasesPerRound, "the walk reads names");
        record->unlock_instance(true);

        // Own copies of the one configured grid dataset, moved between the
        // thread's own lists.
        std::vector<std::unique_ptr<TestGridDataset>> copies;
        for (int i = 0; i < kCopiesPerRound; ++i)
            copies.emplace_back(new TestGridDataset(*m_prototype));
        krDBMDatabase& first = *databases[0];
        krDBMDatabase& second = *databases[1];
        findings.check(first.push_back_dataset(copies[0].get()) == KR_SUCCESS, "push_back_dataset");
        findings.check(first.push_back_dataset(copies[1].get()) == KR_SUCCESS, "push_back_dataset");
        findings.check(first.addDataset(copies[2].get(), 0) == KR_SUCCESS, "addDataset");
        findings.check(first.replaceDataset(copies[0].get(), copies[3].get()) == KR_SUCCESS, "replaceDataset");
        findings.check(first.getNumDatasets() == 3 && first.getDataset(0) == copies[2].get() &&
                           first.getDataset(1) == copies[3].get() && first.getDataset(2) == copies[1].get(),
                       "list order");
        findings.check(copies[0]->getDatabase() == nullptr, "a replaced dataset is detached");
        findings.check(second.push_back_dataset(copies[1].get()) == KR_SUCCESS, "push_back_dataset");
        findings.check(copies[1]->getDatabase() == &second, "the back-pointer names the last lister");
        databases[2]->push_back_dataset(copies[0].get());

        for (const auto& copy : copies) {
            for (const Tile& tile : m_tiles) {
                int result = 0;
                const std::string path = resolve(*copy, tile.level, tile.col, tile.row, &result);
                findings.check(result == tile.result && path == tile.path, "tile " + tile.path);
            }
        }

        while (!first.empty_dataset())
            first.erase_dataset(first.begin_dataset());
        findings.check(second.removeDataset(copies[1].get()) == KR_SUCCESS, "removeDataset");
        findings.check(databases[2]->erase_dataset(databases[2]->begin_dataset()) == KR_SUCCESS, "erase_dataset");
        for (const krDBMDatabase* database : databases)
            findings.check(database->empty_dataset(), "lists emptied");
        for (const auto& copy : copies)
            findings.check(copy->getDatabase() == nullptr, "datasets detached");

        copies.clear();
        for (krDBMDatabase* database : databases)
            database->unref();
    }
}

TEST_F(RegistryStress, ThreadsShareTheRegistryAndOneConfiguredGrid)
{
    countLiveObjects();
    std::vector<Findings> findings(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([this, i, &findings] { runThread(i, findings[static_cast<std::size_t>(i)]); });
    for (std::thread& thread : threads)
        thread.join();

    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE("thread " + std::to_string(i));
        EXPECT_EQ(std::vector<std::string>(), findings[static_cast<std::size_t>(i)].problems());
    }
    EXPECT_EQ(0u, krDBMDatabase::size());
    EXPECT_TRUE(krDBMDatabase::empty());
    EXPECT_TRUE(krDBMDatabase::begin() == krDBMDatabase::end());
    EXPECT_EQ(m_objectsBefore, zuTesting::getLiveMemBaseObjects());
    EXPECT_EQ(m_trackedBefore, zuTesting::getLiveTrackedAllocations());
}

}  // namespace
