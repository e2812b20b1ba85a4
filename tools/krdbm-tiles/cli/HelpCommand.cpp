/*
 * Keeps a pointer to the program at declaration and reads it only at run time, so the help also
 * covers commands added after this one.
 */
#include "HelpCommand.h"
#include "CommandLineHelp.h"
#include "TilesError.h"

#include <CLI/CLI.hpp>

namespace tiles {

CLI::App* HelpCommand::declare(CLI::App& parent)
{
    program_ = &parent;
    CLI::App* command = parent.add_subcommand("help", "the help of the program or of one command");
    command->add_option("COMMAND", topic_, "the command to explain");
    return command;
}

int HelpCommand::run(const GlobalOptions&, std::ostream& out)
{
    CommandLineHelp::help(*program_, topic_, out);
    return kExitComplete;
}

}  // namespace tiles
