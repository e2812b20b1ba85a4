#ifndef KRDBM_TILES_TMSINTERPRETATION_H
#define KRDBM_TILES_TMSINTERPRETATION_H

#include "tms/TmsImport.h"
#include "tms/TmsTileMap.h"

#include <string>
#include <vector>

namespace tiles {

class TmsFileSurvey;

// The reading of a tile map resource document under which the files of its
// pyramid are its tiles. A pyramid's files are the truth and its document a
// set of claims, some of which tilers are known to get wrong: the geodetic
// base resolution (one tile of 360 degrees or two of 180 at level 0), the
// tile size (read from the tiles' image headers instead) or units-per-pixel
// written for 256-pixel tiles, the level numbering (the tile sets' href
// numbers or their order, shifted against the folder names), the row
// direction, and a bounding box that is the whole grid (the data extent is
// then the files'). Readings are tried with the fewest claims overridden
// first, the document's own first of all; the first under which every tile
// file lies inside the grid and meets the data extent is taken, and its
// levels are cut to those that have folders of tiles. When the level
// numbering shifted by one or the rows from the other edge fit every file
// as well but put the data extent elsewhere (a whole-grid bounding box,
// where only the files place the data), a note says so: the record keeps
// the reading taken. There, too, a global profile's reading gives way to
// the grid one level coarser that starts with one tile, when the files fit
// it (tilers whose grids start so describe the profile's levels).
class TmsInterpretation {
public:
    struct Result {
        TmsTileMap map;         // the document with the overridden claims
        TmsImport::Grid grid;   // its grid, levels cut to the files'
        // One line per claim overridden, and notes on files that are no
        // tiles: "<place in the document>: <what the files say instead>";
        // then one note per other reading that fits as well but moves the
        // data extent ("the files fit as well with ...").
        std::vector<std::string> overrides;
    };

    // `root` names the folder the survey read in the texts; the tiles'
    // image headers are read from the survey's root. Throws
    // Error naming `source` when no reading fits, saying what disagrees
    // under the document's own reading; when the survey found no tile files
    // at all, the document's grid is taken as it is (an Error as
    // TmsImport::grid throws it), with a note saying so when there are
    // level folders (none: a document on its own, checked against nothing).
    static Result choose(const TmsTileMap& document, const TmsFileSurvey& survey, const std::string& root,
                         const std::string& source);
};

}  // namespace tiles

#endif
