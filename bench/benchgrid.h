#ifndef KRDBM_BENCH_BENCHGRID_H
#define KRDBM_BENCH_BENCHGRID_H

#include "gridrecords.h"
#include "testgriddataset.h"

#include <string>
#include <utility>
#include <vector>

class ModuleHost;
class krDBMDatabase;

// One grid dataset set up as a host sets it up: its records, a database of
// the module's that lists it, and preConfigure. Levels are (rows, columns).
struct GridSettings {
    std::string pattern;
    std::vector<std::pair<int, int>> levels;
    std::string searchDirectories[3];
    std::string rootPath;
    std::string fileFormat = "dds";
};

class BenchGrid {
public:
    BenchGrid(const ModuleHost& host, const GridSettings& settings);
    ~BenchGrid();
    BenchGrid(const BenchGrid&) = delete;
    BenchGrid& operator=(const BenchGrid&) = delete;

    // False when the database could not be made or preConfigure failed.
    bool ready() const { return m_ready; }
    TestGridDataset& dataset() { return m_dataset; }
    GridRecords& records() { return m_records; }

private:
    GridRecords m_records;
    TestGridDataset m_dataset;
    krDBMDatabase* m_database;
    bool m_ready;
};

#endif
