#ifndef KRDBM_TILES_HELPCOMMAND_H
#define KRDBM_TILES_HELPCOMMAND_H

#include "Command.h"

#include <string>

namespace tiles {

// `help [COMMAND]`: the program's help, or that of one command
// (CommandLineHelp).
class HelpCommand : public Command {
public:
    CLI::App* declare(CLI::App& parent) override;
    // kExitComplete; throws Error for a command that does not exist.
    int run(const GlobalOptions& globals, std::ostream& out) override;

private:
    const CLI::App* program_ = nullptr;
    std::string topic_;
};

}  // namespace tiles

#endif
