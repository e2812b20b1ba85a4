/*
 * Gathers what the info command reports from an open session into plain values. For each dataset
 * it reads three sources: the host's dataset, which gives the module's view; the record behind it,
 * which gives the configuration as written; and the session, for what was given or searched. One
 * PatternDiagnostics per dataset serves both the levels' shared name counts and the findings.
 * Strings are copied into the model, so the views can be written from it without asking the
 * session again.
 */
#include "report/InfoReport.h"
#include "krCoordSys.h"
#include "lxCoordSys.h"
#include "lxCoverage.h"
#include "lxGridDataset.h"
#include "lxLayout.h"
#include "lxRecordFile.h"
#include "session/HostGridDataset.h"
#include "session/TileSession.h"

#include <utility>

namespace tiles {

namespace {

// The record decides whether there is a coordinate system at all: without one the result is empty,
// whatever the module holds. With a record but no module object, the name is kept and the kind
// stays empty.
std::optional<InfoReport::CoordSys> coordSysOf(const lxCoordSys* record, const krCoordSys* coordSys)
{
    if (!record)
        return std::nullopt;
    InfoReport::CoordSys described;
    // A std::string must not be built from a null pointer, so a missing name becomes "".
    described.name = record->getName() ? record->getName() : "";
    if (coordSys)
        described.kind = coordSys->isProjected() ? "projected" : "geographic";
    return described;
}

InfoReport::Area area(double originX, double originY, double extentX, double extentY)
{
    InfoReport::Area area;
    area.originX = originX;
    area.originY = originY;
    area.extentX = extentX;
    area.extentY = extentY;
    return area;
}

std::vector<InfoReport::Level> levelsOf(HostGridDataset& dataset, PatternDiagnostics& diagnostics)
{
    std::vector<InfoReport::Level> levels;
    // `i` counts from 0, while levels carry their own numbers: with first level 3 and two levels,
    // the loop describes levels 3 and 4.
    for (int i = 0; i < dataset.getNumLevels(); ++i) {
        InfoReport::Level described;
        described.level = dataset.getFirstLevel() + i;
        described.name = dataset.levelName(described.level);
        // Rows come before columns in this call. Both are ints, so the compiler would not notice a
        // swap.
        dataset.getLevelDimensions(described.level, &described.rows, &described.columns);
        described.tiles = DatasetLookup::numTiles(described.rows, described.columns);
        described.sharedNames = diagnostics.sharedNames(described.level).shared;
        described.firstTile = DatasetLookup::firstTile(dataset, described.level);
        levels.push_back(std::move(described));
    }
    return levels;
}

InfoReport::Dataset datasetOf(const TileSession& session, int index)
{
    HostGridDataset& dataset = session.dataset(index);
    const lxGridDataset* record = dataset.record();
    InfoReport::Dataset described;
    described.name = dataset.getDatasetName();
    described.title = dataset.getDatasetTitle();
    described.configured = dataset.isConfigured();
    if (!described.configured)
        described.notConfiguredReason = dataset.notConfiguredReason();
    described.rootPath = dataset.getRootPath();
    described.givenRootPath = session.givenRootPath(index);
    described.volume = dataset.getVolume();
    // Empty slots are kept, so index i stays slot i and the text view can number the directories
    // by slot.
    for (int i = 0; i < lxGridDataset::kNumSearchDirectories; ++i)
        described.searchDirectories.push_back(record->searchDirectory(i).c_str());
    described.searchOrder = DatasetLookup::searchOrder(session, index);
    described.fileFormat = record->fileFormat().c_str();
    described.pattern = dataset.getFilenamePattern();
    // The coverage is reached through the layout and either may be absent. Without a coverage,
    // both the grid coordinate system and the coverage area stay empty.
    const lxCoverage* coverage = record->getLayout() ? record->getLayout()->getCoverage() : nullptr;
    described.dataCoordSys = coordSysOf(record->getCoordSys(), dataset.getDataCoordSys());
    described.gridCoordSys = coordSysOf(coverage ? coverage->getCoordSys() : nullptr, dataset.getGridCoordSys());
    if (coverage)
        described.coverage =
            area(coverage->getOriginX(), coverage->getOriginY(), coverage->getExtentX(), coverage->getExtentY());
    if (const lxDataExtent* extent = dataset.dataExtent())
        described.dataExtent = area(extent->originX, extent->originY, extent->extentX, extent->extentY);
    described.firstLevel = dataset.getFirstLevel();
    described.lastLevel = dataset.getLastLevel();
    described.numLevels = dataset.getNumLevels();
    PatternDiagnostics diagnostics(*record, index);
    // The levels come first, as they ask the same diagnostics object for their shared names; its
    // level findings are read after that. The pattern's findings are stored before the levels' are
    // appended, which gives the order the model promises.
    described.levels = levelsOf(dataset, diagnostics);
    described.findings = diagnostics.findings();
    for (Finding& finding : diagnostics.levelFindings())
        described.findings.push_back(std::move(finding));
    described.unusableReason = session.unusableReason(index);
    return described;
}

}  // namespace

InfoReport InfoReport::of(const TileSession& session)
{
    InfoReport report;
    report.recordFile = session.recordPath();
    report.module = session.modulePath();
    report.database = session.databaseName();
    for (int i = 0; i < session.numDatasets(); ++i)
        report.datasets.push_back(datasetOf(session, i));
    return report;
}

}  // namespace tiles
