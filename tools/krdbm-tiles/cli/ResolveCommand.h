#ifndef KRDBM_TILES_RESOLVECOMMAND_H
#define KRDBM_TILES_RESOLVECOMMAND_H

#include "Command.h"

#include <string>

namespace tiles {

// `resolve`: the path of one tile's file, or every path tried for it.
class ResolveCommand : public Command {
public:
    struct Tile {
        int level;
        int column;
        int row;
    };

    CLI::App* declare(CLI::App& parent) override;

    // kExitComplete with the path found on `out`; kExitMissing with
    // nothing on `out` and the paths tried as messages on stderr; with
    // --json, the JSON document on `out` in both cases. Throws Error for an
    // unconfigured dataset, a tile outside the grid or a tile for which no
    // file name can be built.
    int run(const GlobalOptions& globals, std::ostream& out) override;

private:
    std::string record_;
    std::string dataset_;
    Tile tile_{0, 0, 0};
    bool json_ = false;
};

}  // namespace tiles

#endif
