#ifndef KRDBM_TILES_COMMANDLINEHELP_H
#define KRDBM_TILES_COMMANDLINEHELP_H

#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace tiles {

// The program's help and usage errors: the exit codes under every --help,
// `krdbm-tiles help [COMMAND]`, usage errors as one "krdbm-tiles:" line,
// and an unknown command named as such.
class CommandLineHelp {
public:
    // Adds the exit codes to the help of `app` and its commands and makes
    // its usage errors single "krdbm-tiles: ..." lines. Call after every
    // command was added.
    static void configure(CLI::App& app);

    // The first word of `argv` that should name a command but names none
    // of `app`'s; empty when there is none.
    static std::string unknownCommand(const CLI::App& app, int argc, const char* const* argv);
    // "unknown command "<name>" (the commands are ...)".
    static std::string unknownCommandText(const CLI::App& app, const std::string& name);

    // `help [COMMAND]`: the program's help, or that of one command, on
    // `out`. Throws Error for a command that does not exist.
    static void help(const CLI::App& app, const std::string& command, std::ostream& out);
};

}  // namespace tiles

#endif
