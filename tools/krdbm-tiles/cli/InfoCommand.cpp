/*
 * Prints what the module makes of each dataset in a record and turns the outcome into an exit
 * code. declare binds the parser's values to the members; run opens a session on the record,
 * gathers everything into one InfoReport and writes from it as JSON or as text. Findings and
 * unusable datasets go to the console, apart from the report on `out`.
 */
#include "InfoCommand.h"
#include "CommandOptions.h"
#include "GlobalOptions.h"
#include "io/Console.h"
#include "report/InfoJson.h"
#include "report/InfoReport.h"
#include "report/InfoText.h"
#include "session/TileSession.h"
#include "TilesError.h"

#include <CLI/CLI.hpp>

#include <string>

namespace tiles {

namespace {

// The pattern and dataset findings of one dataset on stderr; their count.
int writeFindings(const InfoReport& report, const InfoReport::Dataset& dataset)
{
    for (const Finding& finding : dataset.findings)
        Console::line(finding.line(report.recordFile));
    return static_cast<int>(dataset.findings.size());
}

}  // namespace

CLI::App* InfoCommand::declare(CLI::App& parent)
{
    CLI::App* command = parent.add_subcommand("info", "each dataset's levels, coverage, coordinate systems, "
                                                      "configuration and root path after the overlap correction");
    CommandOptions::addRecord(*command, record_);
    CommandOptions::addStrict(*command, strict_);
    command->add_flag("--json", json_, "print the report as JSON");
    return command;
}

int InfoCommand::run(const GlobalOptions& globals, std::ostream& out)
{
    const TileSession session(record_, globals.modulePath);
    const InfoReport report = InfoReport::of(session);
    int findings = 0;
    if (json_) {
        InfoJson::write(out, report);
        // Flushed before the findings go out by the other stream, so that the document stays ahead
        // of them when both end at one terminal.
        out.flush();
        for (const InfoReport::Dataset& dataset : report.datasets)
            findings += writeFindings(report, dataset);
    } else {
        // Each dataset's findings follow its block.
        InfoText::writeHead(out, report);
        for (const InfoReport::Dataset& dataset : report.datasets) {
            InfoText::writeDataset(out, dataset);
            out.flush();
            findings += writeFindings(report, dataset);
        }
    }
    int code = kExitComplete;
    for (const InfoReport::Dataset& dataset : report.datasets) {
        if (dataset.unusableReason.empty())
            continue;
        // The reason is appended without a separator, so it has to bring its own.
        Console::message("dataset " + dataset.name + dataset.unusableReason);
        code = kExitError;
    }
    // Findings change the code only with --strict: two findings while every dataset is usable give
    // kExitError with it and kExitComplete without it.
    return strict_ && findings > 0 ? kExitError : code;
}

}  // namespace tiles
