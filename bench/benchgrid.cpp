/*
 * Fills the records, lists the dataset in a fresh database, then preconfigures it; an early return
 * leaves the grid not ready.
 */
#include "benchgrid.h"

#include "krdbmdatabase.h"
#include "krdbmdefs.h"
#include "modulehost.h"

#include <string>

BenchGrid::BenchGrid(const ModuleHost& host, const GridSettings& settings)
    : m_dataset(m_records.grid()), m_database(host.createDatabase("bench")), m_ready(false)
{
    m_records.setName("bench-grid");
    m_records.setPattern(settings.pattern.c_str());
    m_records.setFileFormat(settings.fileFormat.c_str());
    m_records.setRootPath(settings.rootPath.c_str());
    for (int i = 0; i < 3; ++i)
        m_records.setSearchDirectory(i, settings.searchDirectories[i].c_str());
    int level = 0;
    // Names count up from zero: sizes (1, 1) and (2, 2) become L0 and L1.
    for (const auto& size : settings.levels) {
        const std::string name = "L" + std::to_string(level++);
        m_records.addLevel(name.c_str(), size.first, size.second);
    }
    if (!m_database || m_database->push_back_dataset(&m_dataset) != 1)
        return;
    m_ready = m_dataset.preConfigure() == KR_SUCCESS;
}

BenchGrid::~BenchGrid()
{
    // The dataset is a member, so it is taken off the database's list before it is destroyed.
    if (m_database) {
        m_database->removeDataset(&m_dataset);
        m_database->unref();
    }
}
