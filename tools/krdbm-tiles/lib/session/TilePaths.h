#ifndef KRDBM_TILES_TILEPATHS_H
#define KRDBM_TILES_TILEPATHS_H

#include <string>
#include <vector>

namespace tiles {

class HostGridDataset;

// The paths the module tries for a tile, rebuilt from the dataset's record:
// each non-empty search directory in order, then the volume followed by the
// root path, each joined to the tile's name as the module joins them.
class TilePaths {
public:
    // `directory` and `name` with "/" between them unless the directory is
    // empty or ends with "/" or "\"; every backslash turned into "/".
    static std::string join(const std::string& directory, const std::string& name);
    // Every path tried for the tile name `name`, in order.
    static std::vector<std::string> tried(const HostGridDataset& dataset, const std::string& name);
    // The tile name in `lastTried`, the last path the module tried: the text
    // after the volume, root path and separator; `lastTried` itself when it
    // does not begin with them.
    static std::string nameIn(const HostGridDataset& dataset, const std::string& lastTried);
};

}  // namespace tiles

#endif
