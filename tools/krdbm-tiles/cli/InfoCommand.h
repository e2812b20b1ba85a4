#ifndef KRDBM_TILES_INFOCOMMAND_H
#define KRDBM_TILES_INFOCOMMAND_H

#include <ostream>

namespace tiles {

class TileSession;

// `info`: every dataset's configuration as the module sees it: levels with
// names, tile counts, tiles that share a file name and the path of tile
// (0, 0); the directories in the order they are searched; coverage,
// coordinate systems, whether it is configured, and its root path after the
// overlap correction. The findings of the pattern diagnostics go to stderr.
class InfoCommand {
public:
    // kExitComplete when every dataset is configured; kExitError, after the
    // whole report and one message per dataset, when one is not, and with
    // `strict` when the pattern diagnostics found anything. `json`: the JSON
    // document (InfoJson) instead of the text, the findings still on stderr.
    static int run(const TileSession& session, std::ostream& out, bool strict = false, bool json = false);
};

}  // namespace tiles

#endif
