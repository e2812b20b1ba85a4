/*
 * Turns a check request into a list of datasets and levels with their grid sizes, data areas and
 * name-sharing counts, before a tile is looked for. The constructor parses the options, then takes
 * each selected dataset through planLevels and planArea, and asks PatternDiagnostics for findings
 * when levels remain. Datasets left without levels drop out, and the tile limit is tested on the
 * finished total. prepareFound is a separate, later step because it allocates memory in proportion
 * to that total.
 */
#include "check/CheckPlan.h"
#include "check/CheckedArea.h"
#include "check/DataArea.h"
#include "check/GeodeticArea.h"
#include "check/LevelRange.h"
#include "diagnostics/PatternDiagnostics.h"
#include "krdbmdefs.h"
#include "session/HostGridDataset.h"
#include "session/TileSession.h"
#include "TilesError.h"

#include <limits>
#include <new>
#include <utility>

namespace tiles {

namespace {

// Levels outside `range` are left out, so the result can have no levels at all; the constructor
// handles that case.
DatasetCheck planLevels(const HostGridDataset& dataset, const LevelRange& range)
{
    DatasetCheck check;
    check.name = dataset.getDatasetName();
    check.title = dataset.getDatasetTitle();
    for (int i = 0; i < dataset.getNumLevels(); ++i) {
        const int level = dataset.getFirstLevel() + i;
        if (!range.contains(level))
            continue;
        LevelCheck levelCheck;
        levelCheck.level = level;
        levelCheck.name = dataset.levelName(level);
        // A level whose size cannot be had stays in the plan as 0 by 0, adding no tiles. Negative
        // sizes must not get through: numTiles casts them to an unsigned type, where -1 would
        // become a huge count.
        if (dataset.getLevelDimensions(level, &levelCheck.rows, &levelCheck.columns) != KR_SUCCESS ||
            levelCheck.rows < 0 || levelCheck.columns < 0)
            levelCheck.rows = levelCheck.columns = 0;
        check.levels.push_back(std::move(levelCheck));
    }
    return check;
}

// The data area: --within for every dataset (`within`, with --within-lonlat
// in each grid's units), else the dataset's own data extent, else none.
void planArea(const HostGridDataset& dataset, const DataArea* within, bool withinLonLat, DatasetCheck& check)
{
    // The conversion is made per dataset, since the same degrees give different coordinates in
    // each grid.
    if (within) {
        const DataArea area =
            withinLonLat ? GeodeticArea::toGrid(dataset, dataset.getDatasetName(), *within) : *within;
        CheckedArea::apply(dataset, &area, "--within", check);
        return;
    }
    const lxDataExtent* extent = dataset.dataExtent();
    if (!extent) {
        CheckedArea::apply(dataset, nullptr, "dataExtent", check);
        return;
    }
    const DataArea recorded =
        DataArea::fromOriginExtent(extent->originX, extent->originY, extent->extentX, extent->extentY);
    CheckedArea::apply(dataset, &recorded, "dataExtent", check);
}

// A count of tiles; a sum that saturated says so.
std::string tilesText(TileCount count)
{
    if (count == std::numeric_limits<TileCount>::max())
        return "more than " + std::to_string(count);
    return std::to_string(count);
}

std::string levelsText(const HostGridDataset& dataset)
{
    return std::string(dataset.getDatasetName()) + " has levels " + std::to_string(dataset.getFirstLevel()) +
           " to " + std::to_string(dataset.getLastLevel());
}

}  // namespace

CheckPlan::CheckPlan(const TileSession& session, const Request& request,
                     const std::function<void(const std::string&)>& finding)
{
    const LevelRange range = request.levels.empty() ? LevelRange() : LevelRange::parse(request.levels);
    const DataArea within = request.within.empty() ? DataArea() : DataArea::parse(request.within);
    m_report.recordFile = session.recordPath();
    m_report.database = session.databaseName();
    std::string levelsHeld;
    for (int index : session.select(request.dataset)) {
        const HostGridDataset& dataset = session.dataset(index);
        // Tested before the levels are planned, so a selected dataset that is unusable ends the
        // check even if `range` would have left it out.
        const std::string unusable = session.unusableReason(index);
        if (!unusable.empty())
            throw Error(std::string("dataset ") + dataset.getDatasetName() + unusable);
        DatasetCheck check = planLevels(dataset, range);
        planArea(dataset, request.within.empty() ? nullptr : &within, request.withinLonLat, check);
        // Gathered before the skip below, so that the "no such level" message can also list the
        // datasets that were passed over.
        levelsHeld += (levelsHeld.empty() ? "" : ", ") + levelsText(dataset);
        if (check.levels.empty())
            continue;
        PatternDiagnostics diagnostics(*dataset.record(), index);
        std::vector<int> levels;
        for (const LevelCheck& level : check.levels)
            levels.push_back(level.level);
        for (const std::string& line : diagnostics.lines(session.recordPath(), levels)) {
            // Passed on at once: findings of earlier datasets are already out if a later dataset
            // or the tile limit throws.
            finding(line);
            ++m_findings;
        }
        for (LevelCheck& level : check.levels)
            level.sharedNames = diagnostics.sharedNames(level.level).shared;
        // Both lists grow together, after the skip above, which keeps report().datasets[i] and
        // datasets()[i] in step. `check` is moved from here, so its levels must be complete by
        // now. Only the dataset's address is kept; it must outlive the plan.
        m_report.datasets.push_back(std::move(check));
        m_datasets.push_back(&dataset);
    }
    if (m_report.datasets.empty())
        throw Error("--levels " + request.levels + ": no such level (" + levelsHeld + ")");
    // Tiles outside the data area count too, because the found sets cover whole grids; a smaller
    // --within therefore does not help. A single level of 131072 by 131072 tiles is exactly 2^34
    // and passes, one tile more is refused.
    if (m_report.numTiles() > kMaxTiles)
        throw Error(tilesText(m_report.numTiles()) + " tiles are more than one check takes (" +
                    std::to_string(kMaxTiles) + "); choose fewer with --levels");
}

// Each set is sized for the level's full grid, since LevelCheck::index numbers tiles by row *
// columns + column whatever the checked range. Calling this again discards the tiles already
// marked.
void CheckPlan::prepareFound()
{
    try {
        for (DatasetCheck& dataset : m_report.datasets) {
            for (LevelCheck& level : dataset.levels)
                level.found = TileBitset(level.numTiles());
        }
    } catch (const std::bad_alloc&) {
        throw Error("not enough memory for the state of " + std::to_string(m_report.numTiles()) +
                    " tiles; choose fewer with --levels");
    }
}

}  // namespace tiles
