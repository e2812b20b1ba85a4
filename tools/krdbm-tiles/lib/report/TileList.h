#ifndef KRDBM_TILES_TILELIST_H
#define KRDBM_TILES_TILELIST_H

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tiles {

class HostGridDataset;
struct CheckReport;

// `check --list`: the tiles of the chosen kinds, one a line, for scripts.
// Written as the tiles are gone through, so memory stays that of the check
// whatever the number of tiles listed.
class TileList {
public:
    // The kinds of tiles a list may hold, any of them together. A tile is
    // listed when it is of any kind chosen.
    enum Kind : unsigned {
        kMissing = 1u << 0,  // not found where data is expected (holes too)
        kHoles = 1u << 1,    // missing, its parent tile found
        kOrphans = 1u << 2,  // found, its parent tile missing
        kFound = 1u << 3,    // found (orphans too)
        // Files in a level's directories that no tile names, as the check
        // kept them (every one: TileChecker::Options::keepAllStrays); not
        // tiles, so listed after the level's tiles, without column and row.
        // Needs the directory listings of the list method.
        kStrays = 1u << 4,
    };
    // The words of --list and their kinds, in the order the help gives.
    static const std::vector<std::pair<std::string, unsigned>>& kindWords();

    enum class Form {
        kLines,      // "LEVEL COL ROW PATH"; a stray "LEVEL - - PATH"
        kPaths,      // "PATH"
        kNulPaths,   // "PATH\0": any byte of a name, unescaped
        kJsonLines,  // one JSON object a line (check-list.schema.json)
    };

    // Writes the tiles of `kinds`, dataset by dataset, level by level, row
    // by row; `datasets[i]` is the dataset of `report.datasets[i]`. A found
    // tile's path is where it was found (its candidate paths asked again
    // in the module's order), a missing one's where the dataset's own
    // directory (volume and root path) would hold it. In the line forms a
    // path is shown as the tables show text (control characters escaped).
    static void write(std::ostream& out, const CheckReport& report, const std::vector<const HostGridDataset*>& datasets,
                      unsigned kinds, Form form);
};

}  // namespace tiles

#endif
