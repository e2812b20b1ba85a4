#ifndef KRDBM_TILES_GLOBALOPTIONS_H
#define KRDBM_TILES_GLOBALOPTIONS_H

#include <string>

namespace tiles {

// The options of the program as a whole, given before or after the command:
// what every command may read when it runs.
struct GlobalOptions {
    bool verbose = false;     // -v: the module's progress and "not found" notices too
    bool quiet = false;       // -q: no notices, counted instead
    bool noProgress = false;  // --no-progress
    std::string modulePath;   // --module: the module library to load
};

}  // namespace tiles

#endif
