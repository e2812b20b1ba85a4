/*
 * Tells where the tiles of a dataset are looked for and whether its first tile is there.
 * searchOrder takes the directories from the dataset and pairs each with an existence answer, the
 * last one coming from the session when it already knows it. firstTile has the module itself
 * resolve tile (0, 0).
 */
#include "session/DatasetLookup.h"
#include "krdbmdefs.h"
#include "session/HostGridDataset.h"
#include "session/TileSession.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace tiles {

std::vector<DatasetLookup::Directory> DatasetLookup::searchOrder(const TileSession& session, int index)
{
    const HostGridDataset& dataset = session.dataset(index);
    const std::vector<std::string> paths = dataset.candidateDirectories();
    const std::optional<bool> rootIsDirectory = session.rootIsDirectory(index);
    std::vector<Directory> directories;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Directory searched;
        searched.path = paths[i];
        std::error_code error;
        // Only the last path, volume plus root path, can be answered by the session; the others go
        // to the file system, where the error code keeps a failing query from throwing.
        if (i + 1 == paths.size() && rootIsDirectory)
            searched.exists = *rootIsDirectory;
        else
            searched.exists = !paths[i].empty() && std::filesystem::is_directory(paths[i], error);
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
    tile.lookedFor = rows > 0 && columns > 0 && dataset.isConfigured();
    if (!tile.lookedFor)
        return tile;
    char path[4096];
    // Leaves an empty path if the call below writes none.
    path[0] = '\0';
    tile.found = dataset.getFilename(level, 0, 0, path, sizeof path) == KR_SUCCESS;
    tile.path = path;
    return tile;
}

unsigned long long DatasetLookup::numTiles(int rows, int columns)
{
    // Widened before multiplying: 100000 by 100000 is 10000000000, too much for a 32-bit int.
    return rows < 0 || columns < 0 ? 0 : static_cast<unsigned long long>(rows) * static_cast<unsigned long long>(columns);
}

}  // namespace tiles
