// krdbm-tiles: a host program for the krdbm module. It reads a record file,
// enters the module the way the host runtime does, and shows how the module
// configures the datasets and resolves their tiles.
#include "CheckCommand.h"
#include "Command.h"
#include "CommandLineHelp.h"
#include "GlobalOptions.h"
#include "HelpCommand.h"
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
#include "TilesError.h"
#include "UsageError.h"
#include "zuNotify.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Notice thresholds: by default warnings and above; -v adds the module's
// progress (2) and "not found" (3) notices. -q shows none, and counts the
// ones shown by default.
const int kDefaultThreshold = zuNotify::kWarning;
const int kVerboseThreshold = zuNotify::kInfo;

// The program's commands, in the order the help lists them.
std::vector<std::unique_ptr<tiles::Command>> commands()
{
    std::vector<std::unique_ptr<tiles::Command>> all;
    all.push_back(std::make_unique<tiles::InfoCommand>());
    all.push_back(std::make_unique<tiles::ResolveCommand>());
    all.push_back(std::make_unique<tiles::LocateCommand>());
    all.push_back(std::make_unique<tiles::CheckCommand>());
    all.push_back(std::make_unique<tiles::ImportTmsCommand>());
    all.push_back(std::make_unique<tiles::HelpCommand>());
    return all;
}

// The program's own options, which stand before or after the command.
void declareGlobalOptions(CLI::App& app, tiles::GlobalOptions& globals)
{
    CLI::Option* verbose = app.add_flag("-v,--verbose", globals.verbose,
                                        "also show the module's progress and \"not found\" notices (not with -q)");
    app.add_flag("-q,--quiet", globals.quiet, "no notices (the check's last line counts those hidden; not with -v)")
        ->excludes(verbose);
    app.add_option("--module", globals.modulePath, "the module library to load (default: " + globals.modulePath + ")")
        ->type_name("LIBRARY");
    app.add_flag("--no-progress", globals.noProgress, "draw no progress line (also off with -q, TERM=dumb or "
                                                      "when stderr is not a terminal)");
}

// The program, with the output it writes to stdout checked by main.
int runChecked(int argc, char** argv)
{
    CLI::App app("Shows how the krdbm module configures a tile database described by a record file, "
                 "resolves its tiles and finds the missing ones.",
                 "krdbm-tiles");
    // Set before the commands are added: they take the program's.
    app.set_help_flag("-h,--help", "show this help and exit");
    app.set_version_flag("--version", std::string("krdbm-tiles ") + KRDBM_TILES_VERSION,
                         "show the program's name and version and exit");
    app.require_subcommand(1);
    app.fallthrough();
    // A record file's path may begin with "/", also on Windows.
    app.allow_windows_style_options(false);

    tiles::GlobalOptions globals;
    globals.modulePath = KRDBM_TILES_MODULE_NAME;
    declareGlobalOptions(app, globals);
    const std::vector<std::unique_ptr<tiles::Command>> all = commands();
    std::vector<std::pair<const CLI::App*, tiles::Command*>> declared;
    for (const auto& command : all)
        declared.emplace_back(command->declare(app), command.get());
    tiles::CommandLineHelp::configure(app);

    const std::string unknown = tiles::CommandLineHelp::unknownCommand(app, argc, argv);
    if (!unknown.empty()) {
        tiles::Console::message(tiles::CommandLineHelp::unknownCommandText(app, unknown));
        return tiles::kExitError;
    }
    const std::string flagValue = tiles::UsageError::flagWithValue(app, argc, argv);
    if (!flagValue.empty()) {
        tiles::Console::message(flagValue);
        return tiles::kExitError;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end the parse too.
        if (error.get_exit_code() == 0)
            return app.exit(error) == 0 ? tiles::kExitComplete : tiles::kExitError;
        tiles::Console::message(tiles::UsageError::text(app, error, argc, argv));
        return tiles::kExitError;
    }
    tiles::ProgressBar::setAllowed(!globals.quiet && !globals.noProgress);

    const tiles::NoticePrinter notices;
    zuNotify::setThreshold(globals.verbose ? kVerboseThreshold : kDefaultThreshold);
    tiles::HiddenNotices::setHiding(globals.quiet);
    try {
        // The parse took exactly one command (require_subcommand).
        for (const auto& command : declared) {
            if (command.first->parsed())
                return command.second->run(globals, std::cout);
        }
        return tiles::kExitError;
    } catch (const std::exception& error) {
        std::cout.flush();
        tiles::Console::message(error.what());
        return tiles::kExitError;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    tiles::InterruptCleanup::install();
    tiles::StandardOutput standardOutput;
    const int code = runChecked(argc, argv);
    // Output that could not be written is an error, whatever the result.
    if (!standardOutput.finish()) {
        tiles::Console::message("cannot write to standard output (" + standardOutput.errorText() + ")");
        return tiles::kExitError;
    }
    return code;
}
