#include "ResolveCommand.h"
#include "io/Console.h"
#include "krdbmdefs.h"
#include "report/JsonWriter.h"
#include "session/HostGridDataset.h"
#include "session/TileSession.h"
#include "TilesError.h"
#include "zuPrintable.h"

namespace tiles {

namespace {

std::string tileText(const ResolveCommand::Tile& tile)
{
    return "(" + std::to_string(tile.level) + ", " + std::to_string(tile.column) + ", " + std::to_string(tile.row) + ")";
}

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

int ResolveCommand::run(const TileSession& session, const std::string& datasetName, const Tile& tile,
                        std::ostream& out, bool json)
{
    const int index = session.selectOne(datasetName);
    HostGridDataset& dataset = session.dataset(index);
    const std::string unusable = session.unusableReason(index);
    if (!unusable.empty())
        throw Error(std::string("dataset ") + dataset.getDatasetName() + unusable);
    checkTileInGrid(dataset, tile);

    char path[4096] = "";
    if (dataset.getFilename(tile.level, tile.column, tile.row, path, sizeof path) == KR_SUCCESS) {
        if (json)
            writeJson(out, session, dataset, tile, path, {});
        else
            out << zuPrintable::text(path) << '\n';
        return kExitComplete;
    }
    if (!*path)
        throw Error(std::string("dataset ") + dataset.getDatasetName() + " " + dataset.noNameText(tileText(tile)));
    const std::vector<std::string> tried = dataset.candidatePaths(tile.level, tile.column, tile.row);
    if (json) {
        writeJson(out, session, dataset, tile, nullptr, tried);
        return kExitMissing;
    }
    Console::message("tile " + tileText(tile) + " of dataset " + zuPrintable::text(dataset.getDatasetName()) +
                     " not found");
    for (const std::string& candidate : tried)
        Console::message("tried " + zuPrintable::text(candidate));
    return kExitMissing;
}

}  // namespace tiles
