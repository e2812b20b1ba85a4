/*
 * Builds the help texts and the messages for unknown commands from the commands registered on the
 * CLI11 application, so a new command appears in them without a change here. Configuration has to
 * follow the registration of commands and options, since it visits only those present when it is
 * called.
 */
#include "CommandLineHelp.h"
#include "diagnostics/NearestName.h"
#include "HelpFormatter.h"
#include "TilesError.h"
#include "zuPrintable.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <vector>

namespace tiles {

namespace {

const char* const kExitCodes =
    "Exit codes:\n"
    "  0    done: every tile asked for was found, every dataset is configured\n"
    "  1    some tile was not found (resolve, check), some path is no tile (locate)\n"
    "  2    an error: a bad option or record file, a dataset the module could not\n"
    "       configure, a tile outside the grid, output that could not be written\n"
    "  130  interrupted (Ctrl-C)\n";

const CLI::App* findCommand(const CLI::App& app, const std::string& name)
{
    // The empty filter makes CLI11 return every declared command; without an argument it would
    // return only those parsed.
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->get_name() == name)
            return command;
    }
    return nullptr;
}

}  // namespace

void CommandLineHelp::configure(CLI::App& app)
{
    const auto formatter = std::make_shared<HelpFormatter>();
    std::vector<CLI::App*> apps = app.get_subcommands({});
    // The program goes through the same loop as its commands, so it gets the same formatter and
    // footer. Only the heading "Commands" is left to the commands.
    apps.insert(apps.begin(), &app);
    for (CLI::App* command : apps) {
        command->formatter(formatter);
        command->footer(kExitCodes);
        if (command != &app)
            command->group("Commands");
        // A flag is given by its name alone: "--json=false" is refused.
        for (CLI::Option* option : command->get_options())
            option->disable_flag_override();
    }
}

std::string CommandLineHelp::commandNames(const CLI::App& app)
{
    std::string names;
    for (const CLI::App* command : app.get_subcommands({})) {
        if (!names.empty())
            names += ", ";
        names += command->get_name();
    }
    return names;
}

// Walks the words as the parser would, up to the first that stands where a command belongs. For
// `--module m.so chek` it skips the option and its value and returns "chek"; for `-v check` it
// returns an empty string.
std::string CommandLineHelp::unknownCommand(const CLI::App& app, int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // After "--" the next word is taken as the command even if it starts with a dash.
        if (word == "--")
            return i + 1 < argc && !findCommand(app, argv[i + 1]) ? argv[i + 1] : "";
        if (word.empty() || word[0] != '-')
            return findCommand(app, word) ? "" : word;
        // The value of an option of the program's own, given apart.
        const CLI::Option* option = app.get_option_no_throw(word);
        // Skips the next word only if the option requires a value and does not carry it already,
        // as `--module=m.so` does. Without this, "m.so" would be reported as an unknown command.
        if (option && option->get_expected_min() > 0 && word.find('=') == std::string::npos)
            ++i;
    }
    return "";
}

std::string CommandLineHelp::unknownCommandText(const CLI::App& app, const std::string& name)
{
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({}))
        names.push_back(command->get_name());
    // A negative index means that no name is close enough, and the suggestion is then left out.
    const int meant = NearestName::among(name, names);
    return "unknown command \"" + zuPrintable::text(name) + "\" (the commands are " + commandNames(app) + ")" +
           (meant < 0 ? "" : "; did you mean \"" + names[static_cast<std::size_t>(meant)] + "\"?");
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
