#ifndef KRDBM_TILES_LOCATECOMMAND_H
#define KRDBM_TILES_LOCATECOMMAND_H

#include "Command.h"

#include <string>
#include <vector>

namespace tiles {

// `locate`: the tile whose file each path is, read back from the path's
// name through the module (krDBMGridDataset::getTileAddress), or why the
// path is the file of no tile of the record.
//
// A path is read as the name that follows one of a dataset's directories
// (each search directory, then volume + root path, as the module joins
// them; a relative path is also tried from the working directory), or as a
// name by itself. The datasets are tried in the record's order (only the
// one named with --dataset); the first tile found is the answer.
class LocateCommand : public Command {
public:
    CLI::App* declare(CLI::App& parent) override;

    // One line per path on `out`, in the order given, or with --json the
    // JSON document. kExitComplete when every path is a tile's file,
    // kExitMissing when some is not. Throws Error for a dataset name that
    // no dataset has.
    int run(const GlobalOptions& globals, std::ostream& out) override;

private:
    std::string record_;
    std::string dataset_;
    std::vector<std::string> paths_;
    bool json_ = false;
};

}  // namespace tiles

#endif
