#include "CheckCommand.h"
#include "check/CheckedArea.h"
#include "check/CheckReport.h"
#include "check/DataArea.h"
#include "check/GeodeticArea.h"
#include "check/LevelRange.h"
#include "check/PyramidAnalysis.h"
#include "check/StrayHints.h"
#include "check/TileChecker.h"
#include "diagnostics/PatternDiagnostics.h"
#include "io/Console.h"
#include "io/ProgressBar.h"
#include "io/ReportFile.h"
#include "krdbmdefs.h"
#include "lxRecordFile.h"
#include "report/CheckPicture.h"
#include "report/JsonReport.h"
#include "report/TableReport.h"
#include "session/HostGridDataset.h"
#include "session/TileSession.h"
#include "svg/SvgReport.h"
#include "TilesError.h"

#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace tiles {

namespace {

// One bit per tile is kept (2 GiB at the limit); beyond this a check is
// refused before it starts.
const TileCount kMaxTiles = TileCount(1) << 34;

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
        if (dataset.getLevelDimensions(level, &levelCheck.rows, &levelCheck.columns) != KR_SUCCESS ||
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

// The picture's destination, looked at before the check, so that a name
// that cannot be written is known before the work, not after. Standard
// output takes one document: the picture instead of the table.
std::unique_ptr<ReportFile> pictureFile(const CheckCommand::Options& options)
{
    if (!options.svgPath)
        return nullptr;
    auto svg = std::make_unique<ReportFile>("--svg", *options.svgPath, true);
    if (svg->toStandardOutput() && options.json)
        throw Error("--svg -: standard output already takes the JSON report (--json); name a file for the picture");
    if (svg->toStandardOutput() && options.list)
        throw Error("--svg -: standard output already takes the list (--list); name a file for the picture");
    return svg;
}

TileList::Form listForm(const CheckCommand::Options& options)
{
    if ((options.list & TileList::kStrays) && options.method == CheckMethod::kStat)
        throw Error("--list strays needs the directory listings of --method list; --method stat reads no "
                    "directory and finds no strays");
    if (options.json && (options.listPaths || options.listNul))
        throw Error("--list --json writes JSON records; --paths and -0 are for the lines of text");
    if (options.json)
        return TileList::Form::kJsonLines;
    if (options.listNul)
        return TileList::Form::kNulPaths;
    return options.listPaths ? TileList::Form::kPaths : TileList::Form::kLines;
}

}  // namespace

int CheckCommand::run(const TileSession& session, const Options& options, std::ostream& out)
{
    const LevelRange range = options.levels.empty() ? LevelRange() : LevelRange::parse(options.levels);
    const TileList::Form form = listForm(options);
    const DataArea within = options.within.empty() ? DataArea() : DataArea::parse(options.within);
    CheckReport report;
    report.recordFile = session.recordPath();
    report.database = session.databaseName();
    std::vector<const HostGridDataset*> datasets;
    std::string levelsHeld;
    int findings = 0;
    for (int index : session.select(options.dataset)) {
        const HostGridDataset& dataset = session.dataset(index);
        const std::string unusable = session.unusableReason(index);
        if (!unusable.empty())
            throw Error(std::string("dataset ") + dataset.getDatasetName() + unusable);
        DatasetCheck check = planDataset(dataset, range);
        // The data area: --within for every dataset (with --within-lonlat
        // in each grid's units), else the record's own.
        lxDataExtent extent{};
        const bool hasExtent = options.within.empty() && session.records().getDataExtent(index, &extent);
        const DataArea recorded =
            DataArea::fromOriginExtent(extent.originX, extent.originY, extent.extentX, extent.extentY);
        const DataArea converted =
            options.withinLonLat ? GeodeticArea::toGrid(dataset, dataset.getDatasetName(), within) : within;
        const DataArea* area = !options.within.empty() ? &converted : hasExtent ? &recorded : nullptr;
        CheckedArea::apply(dataset, area, options.within.empty() ? "dataExtent" : "--within", check);
        levelsHeld += (levelsHeld.empty() ? "" : ", ") + levelsText(dataset);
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
        for (LevelCheck& level : check.levels)
            level.sharedNames = diagnostics.sharedNames(level.level).shared;
        report.datasets.push_back(std::move(check));
        datasets.push_back(&dataset);
    }
    if (report.datasets.empty())
        throw Error("--levels " + options.levels + ": no such level (" + levelsHeld + ")");
    if (report.numTiles() > kMaxTiles)
        throw Error(tilesText(report.numTiles()) + " tiles are more than one check takes (" +
                    std::to_string(kMaxTiles) + "); choose fewer with --levels");
    const std::unique_ptr<ReportFile> svg = pictureFile(options);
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
    checkOptions.progress = [&progress](TileCount done) { progress.update(static_cast<long long>(done)); };
    checkOptions.strayKinds =
        options.allStrays ? TileChecker::Options::StrayKinds::kAll : TileChecker::Options::StrayKinds::kFileFormat;
    checkOptions.keepAllStrays = (options.list & TileList::kStrays) != 0;
    report.straysOfAnyName = options.allStrays;
    TileChecker::run(datasets, report, checkOptions);
    progress.finish();
    for (std::size_t i = 0; i < datasets.size(); ++i) {
        PyramidAnalysis::run(*datasets[i], report.datasets[i]);
        // The reports tell why a level finds nothing; a list does not.
        if (!options.list)
            report.datasets[i].hint = StrayHints::of(*datasets[i], report.datasets[i], options.allStrays);
    }

    if (options.list)
        TileList::write(out, report, datasets, options.list, form);
    else if (options.json)
        JsonReport::write(out, report);
    else if (!svg || !svg->toStandardOutput())
        TableReport::write(out, report);
    if (svg)
        svg->write(out, [&report, &options](std::ostream& stream) {
            SvgReport::write(stream, CheckPicture::of(report, options.svgExtent));
        });
    if (options.strict && findings > 0)
        return kExitError;
    return report.complete() ? kExitComplete : kExitMissing;
}

}  // namespace tiles
