#ifndef KRDBM_TILES_INFOCOMMAND_H
#define KRDBM_TILES_INFOCOMMAND_H

#include "Command.h"

#include <string>

namespace tiles {

// `info`: every dataset's configuration as the module sees it: levels with
// names, tile counts, tiles that share a file name and the path of tile
// (0, 0); the directories in the order they are searched; coverage,
// coordinate systems, whether it is configured, and its root path after the
// overlap correction. The findings of the pattern diagnostics go to stderr.
class InfoCommand : public Command {
public:
    CLI::App* declare(CLI::App& parent) override;

    // kExitComplete when every dataset is configured; kExitError, after the
    // whole report and one message per dataset, when one is not, and with
    // --strict when the pattern diagnostics found anything. --json: the JSON
    // document (InfoJson) instead of the text, the findings still on stderr.
    int run(const GlobalOptions& globals, std::ostream& out) override;

private:
    std::string record_;
    bool strict_ = false;
    bool json_ = false;
};

}  // namespace tiles

#endif
