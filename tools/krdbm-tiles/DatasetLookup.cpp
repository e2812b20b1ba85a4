/*
 * Lists the directories searched for a dataset's tiles, in order and with whether each exists, and
 * checks whether the first tile of a level has a file.
 */
#include "DatasetLookup.h"
#include "HostGridDataset.h"
#include "TilePaths.h"
#include "krdbmdefs.h"

#include <filesystem>
#include <system_error>

namespace tiles {

std::vector<DatasetLookup::Directory> DatasetLookup::searchOrder(const HostGridDataset& dataset)
{
    std::vector<Directory> directories;
    for (const std::string& path : TilePaths::tried(dataset, "")) {
        Directory searched;
        searched.path = path;
        std::error_code error;
        // The error_code overload keeps is_directory() from throwing; a directory that cannot be
        // examined counts as not existing.
        searched.exists = !path.empty() && std::filesystem::is_directory(path, error);
        directories.push_back(searched);
    }
    return directories;
}

DatasetLookup::Tile DatasetLookup::firstTile(HostGridDataset& dataset, int level)
{
    Tile tile;
    int rows = 0;
    int columns = 0;
    dataset.getLevelDimensions(level, &rows, &columns);
    tile.inLevel = rows > 0 && columns > 0;
    if (!tile.inLevel)
        return tile;
    char path[4096];
    // Keeps the buffer a valid string for the assignment below even when getFilename() writes
    // nothing into it.
    path[0] = '\0';
    tile.found = dataset.getFilename(level, 0, 0, path, sizeof path) == KR_SUCCESS;
    tile.path = path;
    return tile;
}

}  // namespace tiles
