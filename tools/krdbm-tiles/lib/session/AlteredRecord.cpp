/*
 * Builds a second grid record from a configured dataset's record, puts the requested changes in
 * place of the original values, and has the module configure a dataset on it. The original record
 * is only read, though unchanged parts such as the level list may be shared with it. Notices are
 * held back just for the configuring step, and its result decides whether the dataset is handed
 * out.
 */
#include "session/AlteredRecord.h"
#include "krdbmdefs.h"
#include "lxGridDataset.h"
#include "lxLayout.h"
#include "lxLevel.h"
#include "lxLevelList.h"
#include "session/HostGridDataset.h"
#include "zuNotify.h"

namespace tiles {

namespace {

// Holds the module's notices back while it lives: the changed records are
// questions the tool asks, not the user's datasets.
class QuietNotices {
public:
    // The earlier threshold is restored when the object goes out of scope, also when an exception
    // leaves the scope.
    QuietNotices() : m_threshold(zuNotify::getThreshold()) { zuNotify::setThreshold(zuNotify::kFatal + 1); }
    ~QuietNotices() { zuNotify::setThreshold(m_threshold); }
    QuietNotices(const QuietNotices&) = delete;
    QuietNotices& operator=(const QuietNotices&) = delete;

private:
    int m_threshold;
};

// The level list of `original` with the names and sizes changed where
// `changes` gives them.
lxLevelList* changedLevels(const lxLevelList& original, const AlteredRecord::Changes& changes)
{
    lxLevelList* levels = new lxLevelList();
    for (int i = 0; i < original.getNumLevels(); ++i) {
        const lxLevel* from = original.getLevel(i);
        const auto index = static_cast<std::size_t>(i);
        lxLevel* level = new lxLevel();
        int columns = from->getColumns();
        int rows = from->getRows();
        // Names and sizes are looked up separately, and a list shorter than the level list leaves
        // the later levels as they were. One size of (10, 5) gives level 0 ten columns and five
        // rows; level 1 keeps its own.
        if (index < changes.levelSizes.size()) {
            columns = changes.levelSizes[index].first;
            rows = changes.levelSizes[index].second;
        }
        // setDimensions takes rows first, while the pairs in `levelSizes` hold columns first.
        level->setDimensions(rows, columns);
        level->setName(index < changes.levelNames.size() ? changes.levelNames[index].c_str() : from->getName());
        if (!levels->addLevel(level)) {
            // The list did not take the level, so a reference is taken and released to dispose of
            // it.
            level->ref();
            level->unref();
        }
    }
    return levels;
}

}  // namespace

AlteredRecord::AlteredRecord(const HostGridDataset& original, const Changes& changes)
    : m_record(new lxGridDataset())
{
    m_record->ref();
    const lxGridDataset& from = *original.record();
    m_record->setName(from.getName());
    m_record->datasetName() = from.datasetName();
    m_record->datasetTitle() = from.datasetTitle();
    m_record->volume() = from.volume();
    m_record->rootPath() = from.rootPath();
    for (int i = 0; i < lxGridDataset::kNumSearchDirectories; ++i)
        m_record->searchDirectory(i) = from.searchDirectory(i);
    // A change that is set wins whatever it holds, even an empty text or a first level of 0; only
    // an unset one falls back to the original.
    m_record->fileFormat() = changes.fileFormat ? changes.fileFormat->c_str() : from.fileFormat().c_str();
    m_record->setFirstLevel(changes.firstLevel ? *changes.firstLevel : from.getFirstLevel());
    m_record->setCoordSys(from.getCoordSys());
    // Without a layout in the original, changes to the pattern and the levels have nothing to
    // apply to and are dropped.
    if (const lxLayout* layout = from.getLayout()) {
        lxLayout* changed = new lxLayout();
        m_record->setLayout(changed);
        changed->filenamePattern() = changes.pattern ? changes.pattern->c_str() : layout->filenamePattern().c_str();
        changed->setCoverage(layout->getCoverage());
        if (lxLevelList* levels = layout->getLevelList()) {
            const bool same = changes.levelNames.empty() && changes.levelSizes.empty();
            changed->setLevelList(same ? levels : changedLevels(*levels, changes));
        }
    }
    const QuietNotices quiet;
    m_dataset.reset(new HostGridDataset(m_record));
    m_configured = m_dataset->preConfigureSparingly() == KR_SUCCESS && m_dataset->isConfigured();
}

AlteredRecord::~AlteredRecord()
{
    // The dataset was built on the record, so it goes first. Left to the member's own destruction,
    // it would outlive the reference released here.
    m_dataset.reset();
    m_record->unref();
}

}  // namespace tiles
