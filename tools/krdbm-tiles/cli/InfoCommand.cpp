#include "InfoCommand.h"
#include "CommandOptions.h"
#include "diagnostics/PatternDiagnostics.h"
#include "GlobalOptions.h"
#include "io/Console.h"
#include "krCoordSys.h"
#include "lxCoordSys.h"
#include "lxCoverage.h"
#include "lxGridDataset.h"
#include "lxLayout.h"
#include "lxRecordFile.h"
#include "report/InfoJson.h"
#include "report/TextTable.h"
#include "session/DatasetLookup.h"
#include "session/HostGridDataset.h"
#include "session/TileSession.h"
#include "TilesError.h"
#include "zuPrintable.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tiles {

namespace {

std::string orNone(const std::string& text)
{
    return text.empty() ? "(none)" : text;
}

std::string number(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// The record's coordinate system name and what the module made of it.
std::string coordSysText(const lxCoordSys* record, const krCoordSys* coordSys)
{
    if (!record)
        return "(none)";
    std::string text = record->getName() ? record->getName() : "";
    if (coordSys)
        text += coordSys->isProjected() ? ", projected" : ", geographic";
    return text;
}

void writeField(std::ostream& out, const char* label, const std::string& value)
{
    out << "  " << label << std::string(16 - std::string(label).size(), ' ') << zuPrintable::text(value) << '\n';
}

std::string sharedText(const SharedNames::Level& counted)
{
    return counted.shared == SharedNames::kNotCounted ? "?" : std::to_string(counted.shared);
}

// Each level with its tile (0, 0): the path the module gives for it (the
// last path it tried, when it found none) and whether it exists.
void writeLevels(std::ostream& out, HostGridDataset& dataset, PatternDiagnostics& diagnostics)
{
    TextTable table({{"level", true}, {"name", false}, {"columns", true}, {"rows", true}, {"tiles", true},
                     {"shared", true}, {"tile (0, 0)", false}, {"", false}});
    for (int i = 0; i < dataset.getNumLevels(); ++i) {
        const int level = dataset.getFirstLevel() + i;
        int rows = 0;
        int columns = 0;
        dataset.getLevelDimensions(level, &rows, &columns);
        const DatasetLookup::Tile tile = DatasetLookup::firstTile(dataset, level);
        const std::string found = !tile.lookedFor ? "-" : tile.found ? "found" : "missing";
        const std::string path = !tile.lookedFor ? "" : tile.path.empty() ? "(no name)" : tile.path;
        table.addRow({std::to_string(level), dataset.levelName(level), std::to_string(columns), std::to_string(rows),
                      std::to_string(DatasetLookup::numTiles(rows, columns)),
                      sharedText(diagnostics.sharedNames(level)), found, path});
    }
    table.write(out, "    ");
}

// The directories in the order the module searches them, each as the
// module writes it in front of a tile's name.
void writeSearchOrder(std::ostream& out, const TileSession& session, int index)
{
    const std::vector<DatasetLookup::Directory> directories = DatasetLookup::searchOrder(session, index);
    for (std::size_t i = 0; i < directories.size(); ++i) {
        std::string line = std::to_string(i + 1) + ". ";
        if (directories[i].path.empty())
            line += "(no directory: names as they are, from the working directory)";
        else
            line += directories[i].path + (directories[i].exists ? "" : " (does not exist)");
        writeField(out, i == 0 ? "searches" : "", line);
    }
}

// The pattern and dataset findings of one dataset on stderr; their count.
int writeFindings(const TileSession& session, PatternDiagnostics& diagnostics)
{
    int findings = 0;
    for (const std::string& line : diagnostics.lines(session.recordPath())) {
        Console::line(line);
        ++findings;
    }
    return findings;
}

int writeDataset(std::ostream& out, const TileSession& session, int index)
{
    HostGridDataset& dataset = session.dataset(index);
    const lxGridDataset* record = dataset.record();
    out << "\ndataset " << zuPrintable::text(dataset.getDatasetName());
    if (*dataset.getDatasetTitle())
        out << ": " << zuPrintable::text(dataset.getDatasetTitle());
    out << '\n';
    writeField(out, "configured",
               dataset.isConfigured() ? "yes" : "no (" + dataset.notConfiguredReason() + ")");
    writeField(out, "root path", orNone(dataset.getRootPath()));
    if (session.givenRootPath(index) != dataset.getRootPath())
        writeField(out, "  as given", session.givenRootPath(index));
    writeField(out, "volume", orNone(dataset.getVolume()));
    for (int i = 0; i < lxGridDataset::kNumSearchDirectories; ++i) {
        if (record->searchDirectory(i).length() > 0)
            writeField(out, ("search dir " + std::to_string(i + 1)).c_str(), record->searchDirectory(i).c_str());
    }
    writeSearchOrder(out, session, index);
    writeField(out, "file format", orNone(record->fileFormat().c_str()));
    writeField(out, "pattern", dataset.getFilenamePattern());
    const lxCoverage* coverage = record->getLayout() ? record->getLayout()->getCoverage() : nullptr;
    writeField(out, "data coord sys", coordSysText(record->getCoordSys(), dataset.getDataCoordSys()));
    writeField(out, "grid coord sys",
               coordSysText(coverage ? coverage->getCoordSys() : nullptr, dataset.getGridCoordSys()));
    if (coverage)
        writeField(out, "coverage", "origin (" + number(coverage->getOriginX()) + ", " +
                                        number(coverage->getOriginY()) + "), extent (" +
                                        number(coverage->getExtentX()) + ", " + number(coverage->getExtentY()) + ")");
    lxDataExtent extent{};
    if (session.records().getDataExtent(index, &extent))
        writeField(out, "data extent", "origin (" + number(extent.originX) + ", " + number(extent.originY) +
                                           "), extent (" + number(extent.extentX) + ", " + number(extent.extentY) + ")");
    writeField(out, "levels", std::to_string(dataset.getFirstLevel()) + " to " + std::to_string(dataset.getLastLevel()) +
                                  " (" + std::to_string(dataset.getNumLevels()) + ")");
    PatternDiagnostics diagnostics(*record, index);
    writeLevels(out, dataset, diagnostics);
    out.flush();
    return writeFindings(session, diagnostics);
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
    int findings = 0;
    if (json_) {
        std::vector<std::unique_ptr<PatternDiagnostics>> diagnostics;
        for (int i = 0; i < session.numDatasets(); ++i)
            diagnostics.emplace_back(new PatternDiagnostics(*session.dataset(i).record(), i));
        InfoJson::write(out, session, diagnostics);
        out.flush();
        for (const auto& dataset : diagnostics)
            findings += writeFindings(session, *dataset);
    } else {
        out << "record file     " << zuPrintable::text(session.recordPath()) << '\n';
        out << "module          " << zuPrintable::text(session.modulePath()) << '\n';
        out << "database        " << zuPrintable::text(session.databaseName()) << " (" << session.numDatasets()
            << (session.numDatasets() == 1 ? " dataset)" : " datasets)") << '\n';
        for (int i = 0; i < session.numDatasets(); ++i)
            findings += writeDataset(out, session, i);
    }
    int code = kExitComplete;
    for (int i = 0; i < session.numDatasets(); ++i) {
        const std::string unusable = session.unusableReason(i);
        if (unusable.empty())
            continue;
        Console::message("dataset " + std::string(session.dataset(i).getDatasetName()) + unusable);
        code = kExitError;
    }
    return strict_ && findings > 0 ? kExitError : code;
}

}  // namespace tiles
