#ifndef KRDBM_TILES_TMSTILEMAP_H
#define KRDBM_TILES_TMSTILEMAP_H

#include <string>
#include <vector>

namespace tiles {

// The parts of a tile map resource document (tilemapresource.xml, the TMS
// description that tilers write beside their tiles) that say where the
// tiles lie: the coordinate system, the bounding box of the data, the grid
// origin, the tile size and format, the profile and one tile set per level.
struct TmsTileMap {
    struct Box {
        double minX = 0.0;
        double minY = 0.0;
        double maxX = 0.0;
        double maxY = 0.0;
    };
    struct TileSet {
        std::string href;
        double unitsPerPixel = 0.0;
        // The optional order attribute (the level number in TMS), read by
        // readOrder() below; -1 when absent or not a level number.
        int order = -1;
    };

    std::string title;
    std::string srs;
    bool hasBoundingBox = false;
    Box boundingBox;
    bool hasOrigin = false;
    double originX = 0.0;
    double originY = 0.0;
    int tileWidth = 0;
    int tileHeight = 0;
    std::string extension;
    std::string profile;
    std::vector<TileSet> tileSets;  // in document order

    // Reads a document's text. Throws Error, naming `source` and the element
    // or attribute, when it is not XML or lacks what the fields above need
    // (a missing BoundingBox or Origin is allowed).
    static TmsTileMap parse(const std::string& text, const std::string& source);
};

}  // namespace tiles

#endif
