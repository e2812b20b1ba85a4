/*
 * Carries out one check from options to exit code. It first plans the chosen levels of each
 * dataset and refuses requests that match no level or hold too many tiles, then lets TileChecker
 * fill the report, and finally writes it as JSON or a table and, if asked, as a picture. The lists
 * `datasets` and `report.datasets` run in parallel: entry i of one belongs to entry i of the
 * other, so they must grow together.
 */
#include "CheckCommand.h"
#include "AtomicFile.h"
#include "CheckPicture.h"
#include "CheckReport.h"
#include "CheckedArea.h"
#include "Console.h"
#include "DataArea.h"
#include "HostGridDataset.h"
#include "JsonReport.h"
#include "LevelRange.h"
#include "PatternDiagnostics.h"
#include "PyramidAnalysis.h"
#include "ProgressBar.h"
#include "SvgReport.h"
#include "TableReport.h"
#include "TileChecker.h"
#include "TileSession.h"
#include "TilesError.h"
#include "lxRecordFile.h"

#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace tiles {

namespace {

// One bit per tile is kept (2 GiB at the limit); beyond this a check is
// refused before it starts.
const TileCount kMaxTiles = TileCount(1) << 34;

// Lists the levels of one dataset that lie in the range, with their sizes but no results yet. The
// list stays empty when none does.
DatasetCheck planDataset(const HostGridDataset& dataset, const LevelRange& range)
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
        // A level whose size cannot be read, or is negative, counts as 0 by 0 and so has no tiles.
        // A negative size would otherwise become a huge number when numTiles() converts it to an
        // unsigned count.
        if (dataset.getLevelDimensions(level, &levelCheck.rows, &levelCheck.columns) != 1 ||
            levelCheck.rows < 0 || levelCheck.columns < 0)
            levelCheck.rows = levelCheck.columns = 0;
        check.levels.push_back(std::move(levelCheck));
    }
    return check;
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

// A report file's errors name the option that asked for it.
std::unique_ptr<AtomicFile> openReportFile(const std::string& option, const std::string& path)
{
    try {
        return std::make_unique<AtomicFile>(path);
    } catch (const Error& error) {
        // The caught text already starts with the path, so the result reads like "--svg out/a.svg:
        // cannot create the file (...)".
        throw Error(option + " " + error.what());
    }
}

void commitReportFile(const std::string& option, AtomicFile& file)
{
    try {
        file.commit();
    } catch (const Error& error) {
        throw Error(option + " " + error.what());
    }
}

}  // namespace

int CheckCommand::run(const TileSession& session, const Options& options, std::ostream& out)
{
    const LevelRange range = options.levels.empty() ? LevelRange() : LevelRange::parse(options.levels);
    const DataArea within = options.within.empty() ? DataArea() : DataArea::parse(options.within);
    CheckReport report;
    report.recordFile = session.recordPath();
    report.database = session.databaseName();
    std::vector<const HostGridDataset*> datasets;
    std::string levelsHeld;
    int findings = 0;
    for (int index : session.select(options.dataset)) {
        const HostGridDataset& dataset = session.dataset(index);
        // One dataset that is not configured ends the whole command; it is not passed over.
        if (!dataset.isConfigured())
            throw Error(std::string("dataset ") + dataset.getDatasetName() +
                        " is not configured (" + dataset.notConfiguredReason() + ")");
        DatasetCheck check = planDataset(dataset, range);
        // The data area: --within for every dataset, else the record's own.
        lxDataExtent extent{};
        const bool hasExtent = options.within.empty() && session.records().getDataExtent(index, &extent);
        // Built even when the record has no extent, then from zeros, but `area` does not point to
        // it in that case.
        const DataArea recorded =
            DataArea::fromOriginExtent(extent.originX, extent.originY, extent.extentX, extent.extentY);
        // --within wins over the record's extent, and with neither the area is null.
        const DataArea* area = !options.within.empty() ? &within : hasExtent ? &recorded : nullptr;
        CheckedArea::apply(dataset, area, options.within.empty() ? "dataExtent" : "--within", check);
        // Collected before the dataset may be left out, so that the error below can name the
        // levels of each chosen dataset.
        levelsHeld += (levelsHeld.empty() ? "" : ", ") + levelsText(dataset);
        // A dataset without a level in the range is no error as long as another one has some.
        if (check.levels.empty())
            continue;
        PatternDiagnostics diagnostics(*dataset.record(), index);
        std::vector<int> levels;
        for (const LevelCheck& level : check.levels)
            levels.push_back(level.level);
        for (const std::string& line : diagnostics.lines(session.recordPath(), levels)) {
            Console::line(line);
            ++findings;
        }
        // The shared names must be filled in before `check` is moved into the report.
        for (LevelCheck& level : check.levels)
            level.sharedNames = diagnostics.sharedNames(level.level).shared;
        report.datasets.push_back(std::move(check));
        datasets.push_back(&dataset);
    }
    if (report.datasets.empty())
        throw Error("--levels " + options.levels + ": no such level (" + levelsHeld + ")");
    // Tested before any bitset is allocated. Each tile of a level gets a bit, so the limit applies
    // to the full count, not to the count less numOutside() that the progress bar uses.
    if (report.numTiles() > kMaxTiles)
        throw Error(tilesText(report.numTiles()) + " tiles are more than one check takes (" +
                    std::to_string(kMaxTiles) + "); choose fewer with --levels");
    // The picture's file is made before the check, so a folder that cannot
    // take it is known before the work, not after.
    std::unique_ptr<AtomicFile> svg;
    if (!options.svgPath.empty())
        svg = openReportFile("--svg", options.svgPath);
    // All the bitsets are made here, before the run, so that a lack of memory ends in advice to
    // the user. The exception also destroys `svg`, whose destructor removes its temporary file.
    try {
        for (DatasetCheck& dataset : report.datasets) {
            for (LevelCheck& level : dataset.levels)
                level.found = TileBitset(level.numTiles());
        }
    } catch (const std::bad_alloc&) {
        throw Error("not enough memory for the state of " + std::to_string(report.numTiles()) +
                    " tiles; choose fewer with --levels");
    }

    ProgressBar progress(static_cast<long long>(report.numTiles() - report.numOutside()));
    TileChecker::Options checkOptions;
    checkOptions.method = options.method;
    checkOptions.jobs = options.jobs;
    // Holds `progress` by reference, so the bar has to live until the run is over.
    checkOptions.progress = [&progress](TileCount done) { progress.update(static_cast<long long>(done)); };
    TileChecker::run(datasets, report, checkOptions);
    progress.finish();
    for (std::size_t i = 0; i < datasets.size(); ++i)
        PyramidAnalysis::run(*datasets[i], report.datasets[i]);

    if (options.json)
        JsonReport::write(out, report);
    else
        TableReport::write(out, report);
    // The table or JSON has already been written by now, so an error here concerns the picture
    // alone. Without the commit the picture would be dropped when `svg` is destroyed.
    if (svg) {
        SvgReport::write(svg->stream(), CheckPicture::of(report));
        commitReportFile("--svg", *svg);
    }
    // Findings outweigh the result under --strict: a single diagnostic line gives kExitError even
    // if every tile was found.
    if (options.strict && findings > 0)
        return kExitError;
    return report.complete() ? kExitComplete : kExitMissing;
}

}  // namespace tiles
