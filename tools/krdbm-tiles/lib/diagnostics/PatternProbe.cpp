#include "diagnostics/PatternProbe.h"
#include "krdbmdefs.h"
#include "krdbmlimits.h"
#include "lxGridDataset.h"
#include "lxLayout.h"
#include "zuNotify.h"

#include <cstring>

namespace tiles {

namespace {

// The module's own name buffer: a path of an empty directory and the name
// needs no more.
const unsigned int kNameCapacity = krDBMLimits::kPathCapacity;

lxGridDataset* scratchCopy(const lxGridDataset& record, const std::string& pattern)
{
    lxGridDataset* copy = new lxGridDataset;
    copy->ref();
    copy->setName(record.getName());
    copy->datasetName() = record.datasetName().c_str();
    copy->datasetTitle() = record.datasetTitle().c_str();
    copy->fileFormat() = record.fileFormat().c_str();
    copy->setFirstLevel(record.getFirstLevel());
    copy->setCoordSys(record.getCoordSys());

    lxLayout* layout = new lxLayout;
    layout->ref();
    layout->filenamePattern() = pattern.c_str();
    if (const lxLayout* given = record.getLayout()) {
        layout->setLevelList(given->getLevelList());
        layout->setCoverage(given->getCoverage());
    }
    copy->setLayout(layout);
    layout->unref();
    return copy;
}

}  // namespace

PatternProbe::PatternProbe(const lxGridDataset& record, const std::string& pattern)
    : m_scratch(scratchCopy(record, pattern))
{
    setLxGridDataset(m_scratch);
    // Without a directory the module sets the levels, the coverage and the
    // coordinate systems and stops there.
    QuietNotices quiet;
    preConfigure();
    ParseNameFormat();
}

PatternProbe::~PatternProbe()
{
    setLxGridDataset(nullptr);
    m_scratch->unref();
}

bool PatternProbe::name(int level, int column, int row, std::string& out)
{
    char path[kNameCapacity];
    // With no directory the one candidate path is the name itself.
    if (getCandidatePath(level, column, row, 0, path, sizeof path) != KR_SUCCESS)
        return false;
    out.assign(path);
    return true;
}

QuietNotices::QuietNotices() : m_threshold(zuNotify::getThreshold())
{
    zuNotify::setThreshold(zuNotify::kFatal + 1);
}

QuietNotices::~QuietNotices()
{
    zuNotify::setThreshold(m_threshold);
}

}  // namespace tiles
