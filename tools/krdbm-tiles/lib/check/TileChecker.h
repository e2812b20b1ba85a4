#ifndef KRDBM_TILES_TILECHECKER_H
#define KRDBM_TILES_TILECHECKER_H

#include "check/CheckReport.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace tiles {

class HostGridDataset;

// Checks every tile of a report's levels: the module gives each tile's
// candidate paths (getCandidatePath, in getFilename's order), and a tile is
// found at the first that exists. A tile none of whose paths exists is not
// accessible when a status query or a listing on its way was refused for
// lack of permission, and missing otherwise. Both methods answer alike.
//
// With the list method each level's layout is judged first (LevelLayout):
// the listing of the directory that a line's tiles share says which
// directories below it exist, so a tile whose directory does not exist
// takes neither a read nor a query; and where each tile has a directory of
// its own, the tiles there are asked by status query, since a read would
// answer for one tile only (the level's method is then stat).
//
// Where the module can read a name back into its tile (NameReadBack), the
// list method does not build names at all: it reads the directories the
// pattern reaches and sets each listed tile in its level's found set, so
// that its cost follows the files, not the grid; it also collects the
// strays there. The levels it cannot answer that way take the way above.
//
// The work is split into lines of tiles (rows, or columns when each column
// of a level has a directory of its own) taken by `jobs` threads in turn. A
// grid dataset is used by one thread at a time, so each thread works on its
// own copy of the dataset of its current line: at most `jobs` copies exist
// at once, however many datasets there are.
class TileChecker {
public:
    struct Options {
        CheckMethod method = CheckMethod::kList;
        int jobs = 1;
        // Called with the tiles checked so far: from the checking threads,
        // one call at a time, at most ten times a second. May be empty.
        std::function<void(TileCount done)> progress;
        // Which files of the directories that the list method reads are
        // strays (LevelCheck::strays): those whose name ends with the
        // record's file format after a dot, or every regular file. Names
        // of tiles of any level of the record, and directories, never are.
        enum class StrayKinds { kFileFormat, kAll } strayKinds = StrayKinds::kFileFormat;
        // Keeps every stray's path, not only the first kStraysKept.
        bool keepAllStrays = false;
        // Takes every listed entry as one of unknown type, as a share that
        // gives no entry types lists them (for tests).
        bool entryTypesUnknown = false;
    };
    // The strays whose paths a level keeps without keepAllStrays.
    static constexpr std::size_t kStraysKept = 256;

    // `datasets[i]` is checked into `report.datasets[i]`, whose levels name
    // the levels to check and hold a cleared `found` set each. Throws Error
    // when a tile builds no file name (naming the dataset, level and tile),
    // when memory runs out, or when the threads cannot be started.
    static void run(const std::vector<const HostGridDataset*>& datasets, CheckReport& report,
                    const Options& options);
};

}  // namespace tiles

#endif
