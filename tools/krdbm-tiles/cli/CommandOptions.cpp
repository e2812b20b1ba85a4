/*
 * Registers options shared by several commands, each bound to a variable of the caller that must
 * outlive the parse, and returns the CLI11 option so that a caller can add further conditions to
 * it.
 */
#include "CommandOptions.h"

#include <CLI/CLI.hpp>

namespace tiles {

CLI::Option* CommandOptions::addRecord(CLI::App& command, std::string& record)
{
    return command
        .add_option("RECORD", record, "the record file (JSON) describing the database (\"-\": standard input)")
        ->required();
}

CLI::Option* CommandOptions::addDataset(CLI::App& command, std::string& dataset)
{
    return command.add_option("--dataset", dataset, "the dataset to work on, by name")->type_name("NAME");
}

CLI::Option* CommandOptions::addStrict(CLI::App& command, bool& strict)
{
    return command.add_flag("--strict", strict,
                            "treat the pattern and dataset findings as errors: exit code 2 when there are any");
}

}  // namespace tiles
