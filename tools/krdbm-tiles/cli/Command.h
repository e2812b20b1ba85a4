#ifndef KRDBM_TILES_COMMAND_H
#define KRDBM_TILES_COMMAND_H

#include <ostream>

namespace CLI {
class App;
}

namespace tiles {

struct GlobalOptions;

// One command of the program: it declares its subcommand with the options
// and arguments it reads, bound to its own members, and runs once the
// command line chose it. main keeps only the program's own options and runs
// the command parsed.
class Command {
public:
    Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    virtual ~Command() = default;

    // Adds the command to `parent` (the program) and returns it; the
    // options' values land in this object, which must outlive the parse.
    virtual CLI::App* declare(CLI::App& parent) = 0;

    // Runs the command with the values parsed: an ExitCode, the results
    // on `out`. Throws Error when the work cannot be done.
    virtual int run(const GlobalOptions& globals, std::ostream& out) = 0;
};

}  // namespace tiles

#endif
