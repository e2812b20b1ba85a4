#ifndef KRDBM_TILES_COMMANDLINEHELP_H
#define KRDBM_TILES_COMMANDLINEHELP_H

#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace tiles {

// The program's help and usage errors: the exit codes under every --help,
// `krdbm-tiles help [COMMAND]`, and an unknown command named as such.
class CommandLineHelp {
public:
    // Gives `app` and its commands the program's help (HelpFormatter) with
    // the exit codes under it, and takes flags only by their names. Call
    // after every command and option was added.
    static void configure(CLI::App& app);

    // "info, resolve, check, ...".
    static std::string commandNames(const CLI::App& app);

    // The first word of `argv` that should name a command but names none
    // of `app`'s; empty when there is none.
    static std::string unknownCommand(const CLI::App& app, int argc, const char* const* argv);
    // "unknown command "<name>" (the commands are ...)", with the command
    // it probably means.
    static std::string unknownCommandText(const CLI::App& app, const std::string& name);

    // `help [COMMAND]`: the program's help, or that of one command, on
    // `out`. Throws Error for a command that does not exist.
    static void help(const CLI::App& app, const std::string& command, std::ostream& out);
};

}  // namespace tiles

#endif
