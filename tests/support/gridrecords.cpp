/*
 * Builds and edits a tree of reference-counted metadata records for tests. The constructor makes
 * the grid record, hangs a layout on it and a level list on the layout. The setters write through
 * those links, and the accessors look them up anew on each call instead of caching them. Calls
 * that work on the layout or the level list must come before removeLayout or removeLevelList,
 * because they use the pointer unchecked.
 */
#include "gridrecords.h"

#include "lxCoordSys.h"
#include "lxCoverage.h"
#include "lxGridDataset.h"
#include "lxLayout.h"
#include "lxLevel.h"
#include "lxLevelList.h"

#include <cstdio>

namespace {

lxCoordSys* makeCoordSys(const char* name)
{
    lxCoordSys* record = new lxCoordSys;
    record->setName(name);
    return record;
}

}  // namespace

GridRecords::GridRecords() : m_grid(new lxGridDataset)
{
    // This reference belongs to the object itself, and the destructor's unref gives it back.
    m_grid->ref();
    lxLayout* layout = new lxLayout;
    m_grid->setLayout(layout);
    layout->setLevelList(new lxLevelList);
}

GridRecords::~GridRecords()
{
    m_grid->unref();
}

lxLayout* GridRecords::layout() const
{
    return m_grid->getLayout();
}

lxLevelList* GridRecords::levelList() const
{
    // Gives null once the layout is removed, so a test can ask without checking the layout first.
    return layout() ? layout()->getLevelList() : nullptr;
}

lxCoverage* GridRecords::coverage() const
{
    return layout() ? layout()->getCoverage() : nullptr;
}

void GridRecords::setName(const char* name)
{
    m_grid->setName(name);
}

void GridRecords::setPattern(const char* pattern)
{
    layout()->filenamePattern() = pattern;
}

void GridRecords::setVolume(const char* volume)
{
    m_grid->volume() = volume;
}

void GridRecords::setRootPath(const char* rootPath)
{
    m_grid->rootPath() = rootPath;
}

void GridRecords::setSearchDirectory(int index, const char* directory)
{
    m_grid->searchDirectory(index) = directory;
}

void GridRecords::setFileFormat(const char* fileFormat)
{
    m_grid->fileFormat() = fileFormat;
}

void GridRecords::setDatasetName(const char* name)
{
    m_grid->datasetName() = name;
}

void GridRecords::setDatasetTitle(const char* title)
{
    m_grid->datasetTitle() = title;
}

const char* GridRecords::getRootPath() const
{
    return m_grid->rootPath().c_pstr();
}

lxLevel* GridRecords::addLevel(const char* name, int rows, int columns)
{
    lxLevel* level = new lxLevel;
    // The local reference keeps the level alive while it is filled and added. Once it is dropped,
    // the returned pointer is borrowed from the list.
    level->ref();
    level->setName(name);
    level->setDimensions(rows, columns);
    levelList()->addLevel(level);
    level->unref();
    return level;
}

void GridRecords::addLevels(int count)
{
    for (int n = 0; n < count; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "L%d", n);
        // Both tile counts double per level: n = 3 gives "L3" with 8 by 8 tiles. count must not
        // exceed 31, so that 1 << n still fits an int.
        addLevel(name, 1 << n, 1 << n);
    }
}

void GridRecords::setFirstLevel(int firstLevel)
{
    m_grid->setFirstLevel(firstLevel);
}

lxCoverage* GridRecords::setCoverage(double originX, double originY, double extentX, double extentY,
                                     const char* coordSysName)
{
    lxCoverage* coverage = new lxCoverage;
    coverage->ref();
    coverage->set(originX, originY, extentX, extentY);
    if (coordSysName)
        coverage->setCoordSys(makeCoordSys(coordSysName));
    layout()->setCoverage(coverage);
    // From here on the layout keeps the coverage alive, so the caller must not unref the returned
    // pointer.
    coverage->unref();
    return coverage;
}

void GridRecords::setDataCoordSys(const char* name)
{
    m_grid->setCoordSys(name ? makeCoordSys(name) : nullptr);
}

void GridRecords::removeLayout()
{
    m_grid->setLayout(nullptr);
}

void GridRecords::removeLevelList()
{
    layout()->setLevelList(nullptr);
}

void GridRecords::removeCoverage()
{
    layout()->setCoverage(nullptr);
}
