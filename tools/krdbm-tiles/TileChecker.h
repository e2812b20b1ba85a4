#ifndef KRDBM_TILES_TILECHECKER_H
#define KRDBM_TILES_TILECHECKER_H

#include <vector>

namespace tiles {

class HostGridDataset;
struct CheckReport;

// Resolves every tile of the report's levels with the module, in `jobs`
// threads. A grid dataset is used by one thread at a time, so each thread
// works on its own copies of the datasets; the threads take rows of tiles
// from a shared queue and mark each tile in the report.
class TileChecker {
public:
    // `datasets[i]` is checked into `report.datasets[i]`, whose levels name
    // the levels to check and hold a cleared mark per tile.
    static void run(const std::vector<const HostGridDataset*>& datasets, CheckReport& report, int jobs);
};

}  // namespace tiles

#endif
