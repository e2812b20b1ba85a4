#ifndef KRDBM_TILES_IMPORTTMSCOMMAND_H
#define KRDBM_TILES_IMPORTTMSCOMMAND_H

#include <ostream>
#include <string>

namespace tiles {

// `import-tms`: the record file (JSON) of a pyramid that another tiler
// wrote, from the tile map resource document (tilemapresource.xml) beside
// its tiles. The dataset and database are named after the document's folder,
// which is the root path.
class ImportTmsCommand {
public:
    // kExitComplete with the record written to `out`; throws Error for a
    // document that cannot be read or mapped.
    static int run(const std::string& documentPath, std::ostream& out);
};

}  // namespace tiles

#endif
