#ifndef KRDBM_TILES_RESOLVECOMMAND_H
#define KRDBM_TILES_RESOLVECOMMAND_H

#include <ostream>
#include <string>

namespace tiles {

class TileSession;

// `resolve`: the path of one tile's file, or every path tried for it.
class ResolveCommand {
public:
    struct Tile {
        int level;
        int column;
        int row;
    };

    // kExitComplete with the path found on `out`; kExitMissing with
    // nothing on `out` and the paths tried as messages on stderr; with
    // `json`, the JSON document on `out` in both cases. Throws Error for an
    // unconfigured dataset, a tile outside the grid or a tile for which no
    // file name can be built.
    static int run(const TileSession& session, const std::string& datasetName, const Tile& tile,
                   std::ostream& out, bool json = false);
};

}  // namespace tiles

#endif
