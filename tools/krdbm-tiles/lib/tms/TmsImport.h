#ifndef KRDBM_TILES_TMSIMPORT_H
#define KRDBM_TILES_TMSIMPORT_H

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace tiles {

struct TmsTileMap;

// Maps a tile map resource document onto the grid of a record file.
//
// The coverage is the profile's: the whole world from (-180, -90) for the
// geodetic profile (1 or 2 tiles along x at the coarsest level; a grid of
// 1 tile of 360 degrees reaches beyond the pole), the Web Mercator square
// for the mercator profile, and for the raster profile the document's
// Origin (the bounding box's corner without one) up to the bounding box,
// rounded up to whole tiles of the coarsest level. Each level's columns and
// rows are the coverage divided by its tiles' size (units per pixel times
// the tile size in pixels); its number is its tile set's folder, so the
// pattern $(LEVEL)/$(COL)/$(ROW).$(FILEFORMAT) names the tiles the way TMS
// lays them out, row 0 at the south. The data extent is the bounding box.
class TmsImport {
public:
    struct Level {
        int level = 0;
        std::string name;
        int columns = 0;
        int rows = 0;
    };
    struct Area {
        double originX = 0.0;
        double originY = 0.0;
        double extentX = 0.0;
        double extentY = 0.0;
    };
    struct Grid {
        std::string coordSys;  // empty: the document's SRS has no name the record can carry
        Area coverage;
        std::vector<Level> levels;  // consecutive, from the first level on
        bool hasDataExtent = false;
        Area dataExtent;
        // Rows counted from the north edge ($(ROW_R)), as some caches name
        // them, instead of TMS's from the south.
        bool rowsFromNorth = false;
    };

    // Throws Error, naming `source`, for a document that describes no grid
    // a record can hold.
    static Grid grid(const TmsTileMap& map, const std::string& source);

    // A record file with one dataset named `name`, whose tiles lie under
    // `folder` (the document's folder).
    static nlohmann::ordered_json record(const TmsTileMap& map, const Grid& grid, const std::string& folder,
                                         const std::string& name);
    // The record as the text of a record file. Throws Error, naming
    // `source`, when a text of the document or the folder's path is not
    // UTF-8, which a record file must be (a record with the text mended
    // would name other files), or when the folder's path holds a backslash
    // outside Windows.
    static std::string recordText(const TmsTileMap& map, const Grid& grid, const std::string& folder,
                                  const std::string& name, const std::string& source);

    // The tile pattern of a TMS folder tree, and of one whose rows count
    // from the north.
    static const char* const kPattern;
    static const char* const kPatternFromNorth;
};

}  // namespace tiles

#endif
