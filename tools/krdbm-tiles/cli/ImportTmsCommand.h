#ifndef KRDBM_TILES_IMPORTTMSCOMMAND_H
#define KRDBM_TILES_IMPORTTMSCOMMAND_H

#include "Command.h"

#include <string>

namespace tiles {

// `import-tms`: the record file (JSON) of a pyramid that another tiler
// wrote, from the tile map resource document (tilemapresource.xml) beside
// its tiles. The dataset and database are named after the root folder (the
// document's folder unless given). Unless the document is trusted, the
// tiles under the root are read first and the record is the reading of the
// document under which every file is a tile of the grid and meets the data
// extent (TmsInterpretation); each claim of the document overridden is one
// line on stderr. The document is read by the record loader's rules
// (a regular file of at most 1 MiB), and the record is written only when it
// loads and the module (--module) configures its dataset, as info and check
// would.
class ImportTmsCommand : public Command {
public:
    CLI::App* declare(CLI::App& parent) override;

    // kExitComplete with the record written to `out`, or, with an
    // --output other than "-", into that file, replaced whole when
    // complete (ReportFile) and with a root path relative to the file's
    // folder, so that the record and the tiles can move together. Throws
    // Error for a document that cannot be read or mapped, whose files fit
    // no reading of it, or whose record would be refused, naming the
    // document's element or attribute, and for an output file that cannot
    // be written.
    int run(const GlobalOptions& globals, std::ostream& out) override;

private:
    std::string document_;
    std::string output_ = "-";
    std::string root_;  // empty: the document's folder
    bool trustDocument_ = false;
};

}  // namespace tiles

#endif
