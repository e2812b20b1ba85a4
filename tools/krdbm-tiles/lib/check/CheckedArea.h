#ifndef KRDBM_TILES_CHECKEDAREA_H
#define KRDBM_TILES_CHECKEDAREA_H

#include <string>

class krDBMGridDataset;

namespace tiles {

class DataArea;
struct DatasetCheck;

// Limits a planned check to the tiles where data is expected.
class CheckedArea {
public:
    // Every level checks the tiles that meet `area` (each level's whole grid
    // without one). `source` says where the area came from ("dataExtent",
    // "--within"). Throws Error when the area meets no tile of the levels.
    static void apply(const krDBMGridDataset& grid, const DataArea* area, const std::string& source,
                      DatasetCheck& dataset);
};

}  // namespace tiles

#endif
