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

    // kExitComplete with the path found, kExitMissing with the paths tried;
    // throws Error for an unconfigured dataset or a tile outside the grid.
    static int run(const TileSession& session, const std::string& datasetName, const Tile& tile,
                   std::ostream& out);
};

}  // namespace tiles

#endif
