#ifndef KRDBM_TILES_GEODETICAREA_H
#define KRDBM_TILES_GEODETICAREA_H

#include "check/DataArea.h"

#include <string>

class krDBMGridDataset;

namespace tiles {

// `check --within-lonlat`: an area given in degrees (longitude, latitude),
// in a grid's own units, converted by the grid's coordinate converter as
// the module's configuration set it up.
class GeodeticArea {
public:
    // The smallest area in the grid's units that holds `degrees`: its edges
    // converted at kPointsPerEdge points each, so that a projection that
    // bends them is held too. Throws Error, naming `datasetName`, when the
    // grid has no coordinate system or a point has no place in it (a pole
    // in Web Mercator).
    static DataArea toGrid(const krDBMGridDataset& grid, const std::string& datasetName, const DataArea& degrees);

    static const int kPointsPerEdge = 64;
};

}  // namespace tiles

#endif
