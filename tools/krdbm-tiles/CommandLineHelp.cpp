/*
 * Shapes what the program says about its own usage. configure() hooks the exit codes and the error
 * format into CLI11, while unknownCommand() looks through the raw arguments for a misspelt
 * command, independently of CLI11's parsing. Both error texts take their list of commands from the
 * app itself, so a newly added command appears in them without a change here.
 */
#include "CommandLineHelp.h"
#include "TilesError.h"

#include <CLI/CLI.hpp>

namespace tiles {

namespace {

const char* const kExitCodes =
    "Exit codes:\n"
    "  0    done: every tile asked for was found, every dataset is configured\n"
    "  1    some tile was not found (resolve, check), some path is no tile (locate)\n"
    "  2    an error: a bad option or record file, a dataset the module could not\n"
    "       configure, a tile outside the grid, output that could not be written\n"
    "  130  interrupted (Ctrl-C)\n";

std::string commandNames(const CLI::App& app)
{
    std::string names;
    // The empty filter gives all the commands added; a call without an argument would give only
    // those parsed.
    for (const CLI::App* command : app.get_subcommands({})) {
        if (!names.empty())
            names += ", ";
        names += command->get_name();
    }
    return names;
}

const CLI::App* findCommand(const CLI::App& app, const std::string& name)
{
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->get_name() == name)
            return command;
    }
    return nullptr;
}

}  // namespace

void CommandLineHelp::configure(CLI::App& app)
{
    app.footer(kExitCodes);
    for (CLI::App* command : app.get_subcommands({}))
        command->footer(kExitCodes);
    app.failure_message([](const CLI::App* failed, const CLI::Error& error) {
        std::string what = error.what();
        // Compares with CLI11's own wording to add the names of the commands. Should that wording
        // change, the message goes out without them.
        if (what == "A subcommand is required")
            what = "a command is required (" + commandNames(*failed) + ")";
        return "krdbm-tiles: " + what + " (see krdbm-tiles help)\n";
    });
}

std::string CommandLineHelp::unknownCommand(const CLI::App& app, int argc, const char* const* argv)
{
    // The first word that is not an option decides; words after it are not looked at. After "--"
    // the next word is taken as the command, even if it starts with a dash.
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--")
            return i + 1 < argc && !findCommand(app, argv[i + 1]) ? argv[i + 1] : "";
        if (word.empty() || word[0] != '-')
            return findCommand(app, word) ? "" : word;
        // The value of an option of the program's own, given apart.
        const CLI::Option* option = app.get_option_no_throw(word);
        // In "--opt value chek" the word "value" is skipped and "chek" is reported. "--opt=value"
        // carries its value along, so nothing is skipped.
        if (option && option->get_expected_min() > 0 && word.find('=') == std::string::npos)
            ++i;
    }
    return "";
}

std::string CommandLineHelp::unknownCommandText(const CLI::App& app, const std::string& name)
{
    return "unknown command \"" + name + "\" (the commands are " + commandNames(app) + ")";
}

void CommandLineHelp::help(const CLI::App& app, const std::string& command, std::ostream& out)
{
    if (command.empty()) {
        // app.help() would give the help of the command chosen, "help".
        out << app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
        return;
    }
    const CLI::App* topic = findCommand(app, command);
    if (!topic)
        throw Error(unknownCommandText(app, command));
    out << topic->help();
}

}  // namespace tiles
