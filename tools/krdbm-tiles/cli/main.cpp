// krdbm-tiles: a host program for the krdbm module. It reads a record file,
// enters the module the way the host runtime does, and shows how the module
// configures the datasets and resolves their tiles.
#include "check/DataArea.h"
#include "check/LevelRange.h"
#include "CheckCommand.h"
#include "CommandLineHelp.h"
#include "CommandLineValues.h"
#include "ImportTmsCommand.h"
#include "InfoCommand.h"
#include "io/Console.h"
#include "io/InterruptCleanup.h"
#include "io/ProgressBar.h"
#include "io/StandardOutput.h"
#include "LocateCommand.h"
#include "NoticePrinter.h"
#include "ResolveCommand.h"
#include "session/HiddenNotices.h"
#include "session/TileSession.h"
#include "TilesError.h"
#include "UsageError.h"
#include "zuNotify.h"

#include <CLI/CLI.hpp>

#include <climits>
#include <exception>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Notice thresholds: by default warnings and above; -v adds the module's
// progress (2) and "not found" (3) notices. -q shows none, and counts the
// ones shown by default.
const int kDefaultThreshold = zuNotify::kWarning;
const int kVerboseThreshold = zuNotify::kInfo;

const char* const kRecordHelp = "the record file (JSON) describing the database (\"-\": standard input)";

// What the command line is parsed into. The parser's options hold references to these fields, so
// the object must stay alive and in place until the parse is over. The initial values are what a
// command sees when an option is not given. Commands share fields such as file and dataset, which
// works because only one command runs.
struct Arguments {
    bool verbose = false;
    bool quiet = false;
    bool noProgress = false;
    std::string helpTopic;
    // The name set at build time; the help of --module prints it as the default.
    std::string modulePath = KRDBM_TILES_MODULE_NAME;
    std::string file;
    std::string output = "-";  // import-tms --output
    std::string dataset;
    tiles::ResolveCommand::Tile tile{0, 0, 0};
    std::vector<std::string> paths;
    // For info, resolve and locate; check has a flag of its own in its options.
    bool json = false;
    tiles::CheckCommand::Options check;
    bool strict = false;
};

// --jobs by default: the machine's hardware threads, within its range.
int hardwareThreads()
{
    // The library may answer 0 when it cannot tell, which becomes one thread. The cap equals the
    // upper bound of --jobs, so 384 hardware threads give 256; change both together.
    const unsigned int threads = std::thread::hardware_concurrency();
    return threads == 0 ? 1 : threads > 256 ? 256 : static_cast<int>(threads);
}

void addStrict(CLI::App& command, Arguments& arguments)
{
    command.add_flag("--strict", arguments.strict,
                     "treat the pattern and dataset findings as errors: exit code 2 when there are any");
}

void addRecordAndDataset(CLI::App& command, Arguments& arguments)
{
    // Positional arguments are filled in the order they are added, so RECORD comes before those a
    // command adds after this call, such as LEVEL COL ROW or PATH.
    command.add_option("RECORD", arguments.file, kRecordHelp)->required();
    command.add_option("--dataset", arguments.dataset, "the dataset to work on, by name")->type_name("NAME");
}

int runCommand(const CLI::App& info, const CLI::App& resolve, const CLI::App& locate, Arguments& arguments)
{
    // Made once for whichever command follows. An exception from here ends in the handler of
    // runChecked, which prints its text.
    tiles::TileSession session(arguments.file, arguments.modulePath);
    // A CLI11 command converts to true when it was named on the command line. The caller has
    // already dealt with help and import-tms, so what is left after these three tests is check. A
    // new command needs its own test before that point.
    if (info)
        return tiles::InfoCommand::run(session, std::cout, arguments.strict, arguments.json);
    if (resolve)
        return tiles::ResolveCommand::run(session, arguments.dataset, arguments.tile, std::cout, arguments.json);
    if (locate)
        return tiles::LocateCommand::run(session, arguments.dataset, arguments.paths, std::cout, arguments.json);
    // --dataset and --strict are parsed into fields shared with other commands, so they are copied
    // into the check's options here.
    arguments.check.dataset = arguments.dataset;
    arguments.check.strict = arguments.strict;
    return tiles::CheckCommand::run(session, arguments.check, std::cout);
}

// The program, with the output it writes to stdout checked by main.
int runChecked(int argc, char** argv)
{
    // The order is: describe the options, look through the raw arguments for two kinds of mistake,
    // parse, set the process-wide switches, then run the one command. No command does any work
    // before the whole command line has been accepted.
    CLI::App app("Shows how the krdbm module configures a tile database described by a record file, "
                 "resolves its tiles and finds the missing ones.",
                 "krdbm-tiles");
    // Set before the commands are added: they take the program's.
    app.set_help_flag("-h,--help", "show this help and exit");
    app.set_version_flag("--version", std::string("krdbm-tiles ") + KRDBM_TILES_VERSION,
                         "show the program's name and version and exit");
    // Exactly one command must be given; none at all is a parse error.
    app.require_subcommand(1);
    // Lets the program's own options stand after the command too, as in "krdbm-tiles check RECORD
    // -q": what the command does not know is offered to the program.
    app.fallthrough();
    // A record file's path may begin with "/", also on Windows.
    app.allow_windows_style_options(false);

    Arguments arguments;
    // Must come before --jobs is added, as its help text quotes this value.
    arguments.check.jobs = hardwareThreads();
    // Kept because -q excludes it. Giving both is a parse error in either order, so the code after
    // the parse never sees both set.
    CLI::Option* verbose = app.add_flag("-v,--verbose", arguments.verbose,
                                        "also show the module's progress and \"not found\" notices (not with -q)");
    app.add_flag("-q,--quiet", arguments.quiet, "no notices (the check's last line counts those hidden; not with -v)")
        ->excludes(verbose);
    // The help text is put together before the parse, while modulePath still holds the default.
    app.add_option("--module", arguments.modulePath,
                   "the module library to load (default: " + arguments.modulePath + ")")
        ->type_name("LIBRARY");
    app.add_flag("--no-progress", arguments.noProgress, "draw no progress line (also off with -q, TERM=dumb or "
                                                        "when stderr is not a terminal)");

    CLI::App* info = app.add_subcommand("info", "each dataset's levels, coverage, coordinate systems, "
                                                "configuration and root path after the overlap correction");
    info->add_option("RECORD", arguments.file, kRecordHelp)->required();
    addStrict(*info, arguments);
    info->add_flag("--json", arguments.json, "print the report as JSON");

    CLI::App* resolve = app.add_subcommand("resolve", "the path of one tile's file, or every path tried");
    addRecordAndDataset(*resolve, arguments);
    using tiles::CommandLineValues;
    // The bounds are those of int because nothing is known yet of the record's levels and grids:
    // the record is opened only after the parse.
    CommandLineValues::addInteger(*resolve, "LEVEL", "LEVEL", arguments.tile.level, INT_MIN, INT_MAX,
                                  "the tile's level")
        ->required();
    CommandLineValues::addInteger(*resolve, "COL", "COL", arguments.tile.column, INT_MIN, INT_MAX,
                                  "the tile's column")
        ->required();
    CommandLineValues::addInteger(*resolve, "ROW", "ROW", arguments.tile.row, INT_MIN, INT_MAX, "the tile's row")
        ->required();
    resolve->add_flag("--json", arguments.json, "print the result as JSON");

    CLI::App* locate = app.add_subcommand("locate", "the tile (dataset, level, column, row) whose file each path "
                                                    "is, or why it is no tile of the record");
    addRecordAndDataset(*locate, arguments);
    // Takes one or more paths, all that follow RECORD.
    locate->add_option("PATH", arguments.paths, "a tile file's path, or its name in the dataset")->required();
    locate->add_flag("--json", arguments.json, "print the result as JSON");

    CLI::App* check = app.add_subcommand("check", "resolves every tile and reports the found and missing ones");
    addRecordAndDataset(*check, arguments);
    // LevelRange::parse serves only as a check here: the range it returns is dropped.
    CommandLineValues::addText(
        *check, "--levels", "A-B", arguments.check.levels,
        [](const std::string& text) { tiles::LevelRange::parse(text); },
        "the levels to check: A to B, or A alone (default: all)");
    // The bounds must include everything hardwareThreads() can return, 1 to 256, or the default
    // itself would be out of range.
    CommandLineValues::addInteger(*check, "-j,--jobs", "N", arguments.check.jobs, 1, 256,
                                  "threads to check in, 1 to 256 (default: the hardware threads, here " +
                                      std::to_string(arguments.check.jobs) + ")");
    // The default is whatever check.method starts with in CheckCommand::Options, not a value set
    // here, so the help's "(the default)" must be kept in step with it. The same goes for --strays
    // and --svg-extent.
    CommandLineValues::addChoice(*check, "--method",
                                 std::vector<std::pair<std::string, tiles::CheckMethod>>{
                                     {"list", tiles::CheckMethod::kList}, {"stat", tiles::CheckMethod::kStat}},
                                 arguments.check.method,
                                 "list: read each directory once (the default); stat: one status query per path");
    // Goes into the check's own options: runCommand does not pass arguments.json to this command.
    check->add_flag("--json", arguments.check.json, "print the report as JSON (with --list: one JSON record a tile)");
    // The accepted words come from TileList, so they are not repeated here. The pointer is kept
    // because --paths and --null only make sense with a list and are refused without it.
    CLI::Option* list = CommandLineValues::addChoiceSet(
        *check, "--list", tiles::TileList::kindWords(), arguments.check.list,
        "print these tiles instead of the report, one a line: LEVEL COL ROW PATH (any of the words, comma-separated "
        "or --list again; a stray, which is no tile: LEVEL - - PATH)");
    check->add_flag("--paths", arguments.check.listPaths, "with --list: the path alone")->needs(list);
    check
        ->add_flag("-0,--null", arguments.check.listNul,
                   "with --list: the paths alone, each ended by a NUL byte (for xargs -0)")
        ->needs(list);
    // Strays: which names count, and their list.
    CommandLineValues::addChoice(*check, "--strays",
                                 std::vector<std::pair<std::string, bool>>{{"format", false}, {"all", true}},
                                 arguments.check.allStrays,
                                 "which files in the directories read count as strays (files no tile names): "
                                 "format (the default): those ending in the record's file format, as it is spelt; "
                                 "all: every file");
    // The callback runs during the parse and writes through a reference to arguments. The pointer
    // is kept so that --svg-extent can be refused when no picture is asked for.
    CLI::Option* svg = check
                           ->add_option_function<std::string>(
                               "--svg", [&arguments](const std::string& path) { arguments.check.svgPath = path; },
                               "draw the present and missing tiles into this SVG file (\"-\": on stdout, instead "
                               "of the table)")
                           ->type_name("OUT");
    CommandLineValues::addChoice(*check, "--svg-extent",
                                 std::vector<std::pair<std::string, tiles::PictureExtent>>{
                                     {"data", tiles::PictureExtent::data}, {"grid", tiles::PictureExtent::grid}},
                                 arguments.check.svgExtent,
                                 "data (the default): crop each level to the tiles checked (dataExtent or "
                                 "--within); grid: draw all")
        ->needs(svg);
    addStrict(*check, arguments);
    // As with --levels, the parsed value is dropped. The unit of the four numbers depends on
    // --within-lonlat, which may stand later on the command line.
    CLI::Option* within = CommandLineValues::addText(
        *check, "--within", "X0,Y0,X1,Y1", arguments.check.within,
        [](const std::string& text) { tiles::DataArea::parse(text); },
        "check only the tiles that meet this area (grid units), instead of the record's dataExtent");
    check
        ->add_flag("--within-lonlat", arguments.check.withinLonLat,
                   "--within is in degrees (longitude, latitude), converted into each grid's units")
        ->needs(within);

    // Its input is a tile map resource document and not a record, so it is run directly from here
    // without the session that runCommand opens.
    CLI::App* importTms = app.add_subcommand("import-tms", "writes the record file (JSON) of a pyramid from the "
                                                           "tilemapresource.xml another tiler wrote beside it, if "
                                                           "the record loads and the module configures it");
    importTms->add_option("DOCUMENT", arguments.file, "the tile map resource document (tilemapresource.xml)")
        ->required();
    importTms
        ->add_option("--output", arguments.output,
                     "write the record into this file, with its root path relative to the file's folder, instead "
                     "of on stdout")
        ->type_name("FILE");

    CLI::App* help = app.add_subcommand("help", "the help of the program or of one command");
    // Not required: without it helpTopic stays empty.
    help->add_option("COMMAND", arguments.helpTopic, "the command to explain");
    // Stands after the last command is added, so that it is handed the complete set.
    tiles::CommandLineHelp::configure(app);

    // Works on the raw arguments before the parse, so this mistake gets the program's own message.
    // An empty result means there is nothing to report.
    const std::string unknown = tiles::CommandLineHelp::unknownCommand(app, argc, argv);
    if (!unknown.empty()) {
        tiles::Console::message(tiles::CommandLineHelp::unknownCommandText(app, unknown));
        return tiles::kExitError;
    }
    // The same pattern as above: text means a mistake and ends the program, empty means go on to
    // the parse.
    const std::string flagValue = tiles::UsageError::flagWithValue(app, argc, argv);
    if (!flagValue.empty()) {
        tiles::Console::message(flagValue);
        return tiles::kExitError;
    }
    try {
        // CLI11 reports --help and --version by exceptions too, with exit code 0. app.exit()
        // prints their text to std::cout, so main notices a failed write there as well.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end the parse too.
        if (error.get_exit_code() == 0)
            return app.exit(error) == 0 ? tiles::kExitComplete : tiles::kExitError;
        tiles::Console::message(tiles::UsageError::text(app, error, argc, argv));
        return tiles::kExitError;
    }
    // Must come before any command runs, since a bar reads this setting only when it is made.
    tiles::ProgressBar::setAllowed(!arguments.quiet && !arguments.noProgress);

    // A named object outside the try block, so it lives until this function returns and is still
    // there while an exception is handled.
    const tiles::NoticePrinter notices;
    // -q does not change the threshold: the notices it hides are the ones shown by default, and
    // they must still arrive to be counted.
    zuNotify::setThreshold(arguments.verbose ? kVerboseThreshold : kDefaultThreshold);
    tiles::HiddenNotices::setHiding(arguments.quiet);
    try {
        // Needs neither record nor module, so it is answered before either is touched.
        if (*help) {
            tiles::CommandLineHelp::help(app, arguments.helpTopic, std::cout);
            return tiles::kExitComplete;
        }
        if (*importTms)
            return tiles::ImportTmsCommand::run(arguments.file, arguments.modulePath, arguments.output, std::cout);
        return runCommand(*info, *resolve, *locate, arguments);
    } catch (const std::exception& error) {
        // Pushes out what the command has already printed, so that on a shared terminal the error
        // comes after it.
        std::cout.flush();
        tiles::Console::message(error.what());
        return tiles::kExitError;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes first, so that it is in place before a command can draw a bar or start writing a file.
    tiles::InterruptCleanup::install();
    // Has to be made before the first output and outlive runChecked, because std::cout writes
    // through its buffer meanwhile. finish() is called explicitly below because the destructor,
    // which calls it too, drops the result.
    tiles::StandardOutput standardOutput;
    const int code = runChecked(argc, argv);
    // Output that could not be written is an error, whatever the result.
    if (!standardOutput.finish()) {
        tiles::Console::message("cannot write to standard output (" + standardOutput.errorText() + ")");
        return tiles::kExitError;
    }
    return code;
}
