/*
 * Finds the file of one tile through the module's own lookup and, when there is none, shows where
 * it was looked for. run narrows the session to one dataset, rejects an unusable dataset and then
 * a tile outside the grid, and only then asks for the file name. Errors in the request are thrown
 * as Error, while a missing file is an ordinary result with its own exit code.
 */
#include "ResolveCommand.h"
#include "CommandLineValues.h"
#include "CommandOptions.h"
#include "GlobalOptions.h"
#include "io/Console.h"
#include "krdbmdefs.h"
#include "report/JsonWriter.h"
#include "session/HostGridDataset.h"
#include "session/TileSession.h"
#include "TilesError.h"
#include "zuPrintable.h"

#include <CLI/CLI.hpp>

#include <climits>

namespace tiles {

namespace {

std::string tileText(const ResolveCommand::Tile& tile)
{
    return "(" + std::to_string(tile.level) + ", " + std::to_string(tile.column) + ", " + std::to_string(tile.row) + ")";
}

// Returns quietly for a cell of the grid and otherwise throws with the range that was missed. The
// level is tested before the column and row, so that dimensions are read only for an existing
// level; 16 columns are reported as "0 to 15".
void checkTileInGrid(const HostGridDataset& dataset, const ResolveCommand::Tile& tile)
{
    if (dataset.cellExists(tile.level, tile.column, tile.row))
        return;
    const std::string prefix = std::string("tile ") + tileText(tile) + " is not in dataset " + dataset.getDatasetName();
    if (!dataset.levelExists(tile.level))
        throw Error(prefix + ": its levels are " + std::to_string(dataset.getFirstLevel()) + " to " +
                    std::to_string(dataset.getLastLevel()));
    int rows = 0;
    int columns = 0;
    dataset.getLevelDimensions(tile.level, &rows, &columns);
    throw Error(prefix + ": level " + std::to_string(tile.level) + " has columns 0 to " + std::to_string(columns - 1) +
                " and rows 0 to " + std::to_string(rows - 1));
}

// Serves both outcomes: `found` is the path, or null when the file is missing, and `tried` is
// empty when it was found. The keys are the same in both cases.
void writeJson(std::ostream& out, const TileSession& session, const HostGridDataset& dataset,
               const ResolveCommand::Tile& tile, const char* found, const std::vector<std::string>& tried)
{
    JsonWriter json(out);
    json.beginDocument("resolve");
    json.member("recordFile", session.recordPath());
    json.member("dataset", dataset.getDatasetName());
    json.member("level", tile.level);
    json.member("column", tile.column);
    json.member("row", tile.row);
    json.member("found", found != nullptr);
    json.member("path", found);
    json.key("pathsTried");
    json.beginArray();
    for (const std::string& path : tried)
        json.value(path);
    json.endArray();
    json.endObject();
    json.finish();
}

}  // namespace

CLI::App* ResolveCommand::declare(CLI::App& parent)
{
    CLI::App* command = parent.add_subcommand("resolve", "the path of one tile's file, or every path tried");
    CommandOptions::addRecord(*command, record_);
    CommandOptions::addDataset(*command, dataset_);
    // The whole int range is passed for the three numbers, because the real limits depend on the
    // dataset and are checked by checkTileInGrid once the record is open.
    CommandLineValues::addInteger(*command, "LEVEL", "LEVEL", tile_.level, INT_MIN, INT_MAX, "the tile's level")
        ->required();
    CommandLineValues::addInteger(*command, "COL", "COL", tile_.column, INT_MIN, INT_MAX, "the tile's column")
        ->required();
    CommandLineValues::addInteger(*command, "ROW", "ROW", tile_.row, INT_MIN, INT_MAX, "the tile's row")->required();
    command->add_flag("--json", json_, "print the result as JSON");
    return command;
}

int ResolveCommand::run(const GlobalOptions& globals, std::ostream& out)
{
    const TileSession session(record_, globals.modulePath);
    const int index = session.selectOne(dataset_);
    HostGridDataset& dataset = session.dataset(index);
    // Comes before the grid check, so that an unusable dataset is reported as such and not as a
    // tile out of range.
    const std::string unusable = session.unusableReason(index);
    if (!unusable.empty())
        throw Error(std::string("dataset ") + dataset.getDatasetName() + unusable);
    checkTileInGrid(dataset, tile_);

    // Starts empty because the content is examined after a failure as well.
    char path[4096] = "";
    if (dataset.getFilename(tile_.level, tile_.column, tile_.row, path, sizeof path) == KR_SUCCESS) {
        if (json_)
            writeJson(out, session, dataset, tile_, path, {});
        else
            out << zuPrintable::text(path) << '\n';
        return kExitComplete;
    }
    // After a failure, an empty buffer means that no name could be built, which is an error; a
    // name in it means that the file was not found.
    if (!*path)
        throw Error(std::string("dataset ") + dataset.getDatasetName() + " " + dataset.noNameText(tileText(tile_)));
    const std::vector<std::string> tried = dataset.candidatePaths(tile_.level, tile_.column, tile_.row);
    if (json_) {
        writeJson(out, session, dataset, tile_, nullptr, tried);
        return kExitMissing;
    }
    // In text mode a missing tile leaves `out` empty, so a script that captures the path gets
    // nothing and has the exit code to go by.
    Console::message("tile " + tileText(tile_) + " of dataset " + zuPrintable::text(dataset.getDatasetName()) +
                     " not found");
    for (const std::string& candidate : tried)
        Console::message("tried " + zuPrintable::text(candidate));
    return kExitMissing;
}

}  // namespace tiles
