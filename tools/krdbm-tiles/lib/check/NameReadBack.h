#ifndef KRDBM_TILES_NAMEREADBACK_H
#define KRDBM_TILES_NAMEREADBACK_H

#include "check/CheckReport.h"
#include "check/TileChecker.h"

#include <string>
#include <vector>

namespace tiles {

class HostGridDataset;

// The list method by names read back: every directory the levels' pattern
// reaches is read once, from each candidate directory in the module's
// order, and each name in it is turned into its tile with the module's
// getTileAddress. A tile is found where a name of it is listed as an entry
// that is not a link, or as a link (or an entry of unknown type) that the
// status query of the name in its directory finds, as the status query of
// its path would; nothing is built per tile of the grid.
//
// The directories of a level are those below a candidate directory whose
// path parts are the texts the pattern's parts take at that level: a part
// whose text only the level fixes is opened by its name, a part that
// differs from tile to tile takes every directory listed there.
//
// A level is left to names built per tile (answered() false) where the
// pattern cannot be read back, where tiles of the level share a name or
// their count is not known, where its names hold an empty, "." or ".."
// part, and where a directory on the way cannot be read (permission
// refused, a read that fails, a link that cannot be followed), since which
// tiles are then not accessible is learnt only path by path.
class NameReadBack {
public:
    using Options = TileChecker::Options;

    // Why names of `dataset` cannot be read back; "" when they can.
    static std::string whyNot(HostGridDataset& dataset);

    // Reads the levels l of `report.datasets[d]` where `answered[d][l]`
    // (each with a cleared `found` set) into their found sets and strays;
    // `answered[d][l]` then tells whether the level was. The directories of
    // every dataset are read by one pool of options.jobs threads; a large
    // directory is read by one thread, block by block, while the others
    // take the names of the blocks it has read. Throws Error when memory
    // runs out.
    static void run(const std::vector<const HostGridDataset*>& datasets, CheckReport& report,
                    const Options& options, std::vector<std::vector<bool>>& answered);
};

}  // namespace tiles

#endif
