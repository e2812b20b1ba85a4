/*
 * Turns the parsed command line into one check run and its output. The declaring step binds
 * options to members of the command object, so that object has to live through the parse, and the
 * run then reads them. A run opens a session on the record, settles the output form and the
 * picture's destination, and only then prepares the plan and checks tiles. The plan owns the
 * report that the checker, the analysis and the hints fill in turn, and the writing step only
 * reads it. The exit code is decided last, after the output is written.
 */
#include "CheckCommand.h"
#include "check/DataArea.h"
#include "check/LevelRange.h"
#include "check/PyramidAnalysis.h"
#include "check/StrayHints.h"
#include "check/TileChecker.h"
#include "CommandLineValues.h"
#include "CommandOptions.h"
#include "GlobalOptions.h"
#include "io/Console.h"
#include "io/ProgressBar.h"
#include "io/ReportFile.h"
#include "report/CheckPicture.h"
#include "report/JsonReport.h"
#include "report/TableReport.h"
#include "report/TileList.h"
#include "session/HostGridDataset.h"
#include "session/TileSession.h"
#include "svg/SvgReport.h"
#include "TilesError.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace tiles {

namespace {

// --jobs by default: the machine's hardware threads, within its range.
int hardwareThreads()
{
    const unsigned int threads = std::thread::hardware_concurrency();
    // The standard lets hardware_concurrency() return 0 when the count is unknown, which would
    // fall below the range --jobs accepts. So 0 becomes 1, 512 becomes 256, and 8 stays 8.
    return threads == 0 ? 1 : threads > 256 ? 256 : static_cast<int>(threads);
}

// The picture's destination, looked at before the check, so that a name
// that cannot be written is known before the work, not after. Standard
// output takes one document: the picture instead of the table.
std::unique_ptr<ReportFile> pictureFile(const CheckCommand::Options& options)
{
    if (!options.svgPath)
        return nullptr;
    auto svg = std::make_unique<ReportFile>("--svg", *options.svgPath, true);
    // Two documents on one stream could not be told apart by a reader, so "-" is refused together
    // with --json here and with --list below. The plain table needs no such test, because write()
    // drops it when the picture takes standard output.
    if (svg->toStandardOutput() && options.json)
        throw Error("--svg -: standard output already takes the JSON report (--json); name a file for the picture");
    if (svg->toStandardOutput() && options.list)
        throw Error("--svg -: standard output already takes the list (--list); name a file for the picture");
    return svg;
}

// Settles how a list is written and refuses option pairs that contradict each other. The parser
// cannot refuse them itself, since each option is valid alone. It runs without --list too; the
// form is then computed but write() does not use it.
TileList::Form listForm(const CheckCommand::Options& options)
{
    // Strays are found by reading directories, so asking for them with --method stat would give an
    // empty list that looks like a good result.
    if ((options.list & TileList::kStrays) && options.method == CheckMethod::kStat)
        throw Error("--list strays needs the directory listings of --method list; --method stat reads no "
                    "directory and finds no strays");
    if (options.json && (options.listPaths || options.listNul))
        throw Error("--list --json writes JSON records; --paths and -0 are for the lines of text");
    if (options.json)
        return TileList::Form::kJsonLines;
    // Tested before --paths, so -0 wins when both are given: the output is then paths ended by
    // NUL.
    if (options.listNul)
        return TileList::Form::kNulPaths;
    return options.listPaths ? TileList::Form::kPaths : TileList::Form::kLines;
}

}  // namespace

CLI::App* CheckCommand::declare(CLI::App& parent)
{
    Options& options = options_;
    // Must come before the --jobs option is added: its help text below quotes this value as the
    // default, and it stays in force when the option is not given.
    options.jobs = hardwareThreads();
    CLI::App* command = parent.add_subcommand("check", "resolves every tile and reports the found and missing ones");
    CommandOptions::addRecord(*command, record_);
    CommandOptions::addDataset(*command, options.plan.dataset);
    // The parse here only tests the spelling and its result is dropped. The text itself is stored
    // in the plan's request, so a bad range is refused along with other command line errors.
    CommandLineValues::addText(
        *command, "--levels", "A-B", options.plan.levels, [](const std::string& text) { LevelRange::parse(text); },
        "the levels to check: A to B, or A alone (default: all)");
    CommandLineValues::addInteger(*command, "-j,--jobs", "N", options.jobs, 1, 256,
                                  "threads to check in, 1 to 256 (default: the hardware threads, here " +
                                      std::to_string(options.jobs) + ")");
    CommandLineValues::addChoice(
        *command, "--method",
        std::vector<std::pair<std::string, CheckMethod>>{{"list", CheckMethod::kList}, {"stat", CheckMethod::kStat}},
        options.method, "list: read each directory once (the default); stat: one status query per path");
    command->add_flag("--json", options.json, "print the report as JSON (with --list: one JSON record a tile)");
    // The words are or'ed into options.list as bits, so 0 means that no list was asked for. The
    // returned option is kept because --paths and --null are refused without it.
    CLI::Option* list = CommandLineValues::addChoiceSet(
        *command, "--list", TileList::kindWords(), options.list,
        "print these tiles instead of the report, one a line: LEVEL COL ROW PATH (any of the words, comma-separated "
        "or --list again; a stray, which is no tile: LEVEL - - PATH)");
    command->add_flag("--paths", options.listPaths, "with --list: the path alone")->needs(list);
    command
        ->add_flag("-0,--null", options.listNul,
                   "with --list: the paths alone, each ended by a NUL byte (for xargs -0)")
        ->needs(list);
    // Strays: which names count, and their list.
    CommandLineValues::addChoice(*command, "--strays",
                                 std::vector<std::pair<std::string, bool>>{{"format", false}, {"all", true}},
                                 options.allStrays,
                                 "which files in the directories read count as strays (files no tile names): "
                                 "format (the default): those ending in the record's file format, as it is spelt; "
                                 "all: every file");
    // The path goes into an optional, so "not given" stays distinct from any text given. The
    // lambda holds a reference to the member options_, not to a local copy.
    CLI::Option* svg = command
                           ->add_option_function<std::string>(
                               "--svg", [&options](const std::string& path) { options.svgPath = path; },
                               "draw the present and missing tiles into this SVG file (\"-\": on stdout, instead "
                               "of the table)")
                           ->type_name("OUT");
    CommandLineValues::addChoice(*command, "--svg-extent",
                                 std::vector<std::pair<std::string, PictureExtent>>{{"data", PictureExtent::data},
                                                                                    {"grid", PictureExtent::grid}},
                                 options.svgExtent,
                                 "data (the default): crop each level to the tiles checked (dataExtent or "
                                 "--within); grid: draw all")
        ->needs(svg);
    CommandOptions::addStrict(*command, options.strict);
    // Only the form of the four numbers can be tested at this point. Whether they are degrees or
    // grid units depends on --within-lonlat, which may stand anywhere on the command line.
    CLI::Option* within = CommandLineValues::addText(
        *command, "--within", "X0,Y0,X1,Y1", options.plan.within,
        [](const std::string& text) { DataArea::parse(text); },
        "check only the tiles that meet this area (grid units), instead of the record's dataExtent");
    command
        ->add_flag("--within-lonlat", options.plan.withinLonLat,
                   "--within is in degrees (longitude, latitude), converted into each grid's units")
        ->needs(within);
    return command;
}

int CheckCommand::run(const GlobalOptions& globals, std::ostream& out)
{
    const TileSession session(record_, globals.modulePath);
    // Settled before the plan is made, so a refused combination ends the run before any findings
    // are printed.
    const TileList::Form form = listForm(options_);

    // Plan: the findings are shown before the check, as they are found.
    CheckPlan plan(session, options_.plan, [](const std::string& line) { Console::line(line); });
    const std::unique_ptr<ReportFile> svg = pictureFile(options_);
    // Comes after pictureFile(), so a picture that is refused stops the run before this step.
    plan.prepareFound();

    // Run.
    ProgressBar progress(static_cast<long long>(plan.numToCheck()));
    TileChecker::Options checkOptions;
    checkOptions.method = options_.method;
    checkOptions.jobs = options_.jobs;
    // Captures the bar by reference; the bar is declared before the checker runs and is finished
    // only after it returns.
    checkOptions.progress = [&progress](TileCount done) { progress.update(static_cast<long long>(done)); };
    checkOptions.strayKinds =
        options_.allStrays ? TileChecker::Options::StrayKinds::kAll : TileChecker::Options::StrayKinds::kFileFormat;
    // The full set of strays is asked for only when --list names them; the reports do not request
    // it.
    checkOptions.keepAllStrays = (options_.list & TileList::kStrays) != 0;
    // Tells the report which names counted as strays. It has to agree with strayKinds above, so
    // change the two together.
    plan.report().straysOfAnyName = options_.allStrays;
    TileChecker::run(plan.datasets(), plan.report(), checkOptions);
    progress.finish();

    // Analyse.
    for (std::size_t i = 0; i < plan.datasets().size(); ++i) {
        // Datasets and their reports are paired by index. The analysis runs first, so the hint is
        // drawn from a report that has already been analysed.
        PyramidAnalysis::run(*plan.datasets()[i], plan.report().datasets[i]);
        // The reports tell why a level finds nothing; a list does not.
        if (!options_.list)
            plan.report().datasets[i].hint =
                StrayHints::of(*plan.datasets()[i], plan.report().datasets[i], options_.allStrays);
    }

    write(out, plan, form, svg.get());
    // Findings under --strict outrank missing tiles: a run with both returns kExitError, not
    // kExitMissing. The output has already been written by then.
    if (options_.strict && plan.numFindings() > 0)
        return kExitError;
    return plan.report().complete() ? kExitComplete : kExitMissing;
}

// The list, the JSON report or the table on `out`, and the picture.
void CheckCommand::write(std::ostream& out, const CheckPlan& plan, TileList::Form form, const ReportFile* svg) const
{
    const CheckReport& report = plan.report();
    // The list is tested first because --list --json is a valid pair: it gives JSON records by way
    // of `form`, not the JSON report.
    if (options_.list)
        TileList::write(out, report, plan.datasets(), options_.list, form);
    else if (options_.json)
        JsonReport::write(out, report);
    else if (!svg || !svg->toStandardOutput())
        TableReport::write(out, report);
    // Independent of the choice above: --json --svg map.svg writes the report to `out` and the
    // picture to its file.
    if (svg)
        svg->write(out, [&report, this](std::ostream& stream) {
            SvgReport::write(stream, CheckPicture::of(report, options_.svgExtent));
        });
}

}  // namespace tiles
