#ifndef KRDBM_TILES_SVGREPORT_H
#define KRDBM_TILES_SVGREPORT_H

#include "check/TileRange.h"
#include "svg/TileCategory.h"

#include <ostream>
#include <string>
#include <vector>

namespace tiles {

// A check's result as a picture: per dataset and level a labelled grid,
// column 0 on the left and row 0 (the coverage's south edge) at the bottom,
// column and row numbers along its axes.
//
// Small levels are drawn tile by tile: each tile one <rect> of class
// "tile present", "tile missing", "tile missing hole", "tile outside" or
// "tile not-accessible", with data-dataset, data-level, data-column and
// data-row attributes and a tooltip. Larger ones are drawn in square blocks
// of tiles, coloured by their share of missing tiles; each level states its
// scale. A level may be drawn in part, cropped to where it has data, its
// axes still numbered as the grid's. The legend shows the categories the
// picture uses, each entry a group of class "legend-entry", and the strays
// (files no tile names) counted, or why they were not. The file stays
// a few megabytes whatever the pyramid's size.
class SvgReport {
public:
    struct Level {
        int level = 0;
        std::string name;
        int columns = 0;
        int rows = 0;
        TileCategoryAt categoryAt;
        // The tiles drawn, within the level; the others are outside the
        // data extent. Empty: every tile.
        TileRange drawn = TileRange::unlimited();
        // Files in the level's directories that no tile names, which the
        // label counts (they are no tiles to draw); -1: not counted.
        long long strays = -1;
    };

    struct Dataset {
        std::string name;
        std::string title;
        std::vector<Level> levels;
    };

    struct Picture {
        std::string database;
        // Why no level counted its strays, for the legend; empty when some
        // did.
        std::string straysNotCounted;
        std::vector<Dataset> datasets;
    };

    static void write(std::ostream& out, const Picture& picture);
};

}  // namespace tiles

#endif
