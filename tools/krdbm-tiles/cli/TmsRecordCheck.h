#ifndef KRDBM_TILES_TMSRECORDCHECK_H
#define KRDBM_TILES_TMSRECORDCHECK_H

#include <string>
#include <vector>

namespace tiles {

// Opens the record that import-tms made as info and check open a record
// file, before it is written: the record loader reads it, the module is
// loaded and configures its dataset, and the module builds a file name for
// tile (0, 0) of each level. A refusal is an Error naming the document
// (`source`) and the element or attribute of it the refused field comes
// from ("tiles.xml: TileMap/SRS: the module cannot configure the dataset
// ..."); the module's notices meanwhile go into that message, not to
// stderr. Each of `tileNames` (relative to the root path) must be read back
// by the module (krDBMGridDataset::getTileAddress) as a tile of the grid.
class TmsRecordCheck {
public:
    static void run(const std::string& recordText, const std::string& source, const std::string& modulePath,
                    const std::vector<std::string>& tileNames);
};

}  // namespace tiles

#endif
