#ifndef KRDBM_TILES_INFOCOMMAND_H
#define KRDBM_TILES_INFOCOMMAND_H

#include <ostream>

namespace tiles {

class TileSession;

// `info`: every dataset's configuration as the module sees it: levels with
// names and tile counts, coverage, coordinate systems, whether it is
// configured, and its root path after the overlap correction.
class InfoCommand {
public:
    // Always kExitComplete: a dataset the module could not configure is
    // reported, not an error.
    static int run(const TileSession& session, std::ostream& out);
};

}  // namespace tiles

#endif
