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
    // kExitComplete when every dataset is configured; kExitError, after the
    // whole report and one message per dataset, when one is not.
    static int run(const TileSession& session, std::ostream& out);
};

}  // namespace tiles

#endif
