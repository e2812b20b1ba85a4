#ifndef KRDBM_TILES_DATASETLOOKUP_H
#define KRDBM_TILES_DATASETLOOKUP_H

#include <string>
#include <vector>

namespace tiles {

class HostGridDataset;
class TileSession;

// Where the module looks for a dataset's tiles, for `info`'s text and JSON.
class DatasetLookup {
public:
    struct Directory {
        // As the module writes it in front of a tile's name: joined, with
        // "/" at its end and every backslash turned into "/"; "" when the
        // volume and the root path are both empty (names as they are).
        std::string path;
        bool exists = false;
    };
    // The directories of dataset `index` in the order searched: the search
    // directories, then the volume followed by the root path (asked of
    // the file system only when configuration's query does not tell).
    static std::vector<Directory> searchOrder(const TileSession& session, int index);

    struct Tile {
        // Tile (0, 0) was looked for: the level has it and the dataset is
        // configured (the module looks for no tile of one that is not, as
        // check and resolve refuse it).
        bool lookedFor = false;
        bool found = false;
        // The path found, or the last one tried; "" when no name is built.
        std::string path;
    };
    // Tile (0, 0) of the level, resolved by the module.
    static Tile firstTile(HostGridDataset& dataset, int level);
    // The tiles of a level of `rows` by `columns`: none when either is
    // negative (a level list entry the module does not check).
    static unsigned long long numTiles(int rows, int columns);
};

}  // namespace tiles

#endif
