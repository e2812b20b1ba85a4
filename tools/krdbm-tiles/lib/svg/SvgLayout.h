#ifndef KRDBM_TILES_SVGLAYOUT_H
#define KRDBM_TILES_SVGLAYOUT_H

#include <vector>

namespace tiles {

// How one level is drawn.
struct SvgLevelLayout {
    bool tileByTile = true;  // one <rect> per tile, with its tooltip
    long long blockSide = 1; // tiles along a block's side; 1 tile by tile
    int cell = 0;            // pixels along a tile's (or block's) side
};

// Chooses, for the whole picture at once, which levels are drawn tile by
// tile and how large the blocks of the others are, so that the file stays
// a few megabytes whatever the pyramid: small levels tile by tile while
// their share of the picture lasts, the rest in blocks of a power of two
// tiles, no level more than maxBlocksAcross() blocks across, fewer when
// many levels are drawn in blocks.
class SvgLayout {
public:
    struct Size {
        int columns;
        int rows;
    };

    // The widest and tallest a level's grid is drawn, in pixels: the most
    // blocks across, kMaxBlocksAcross, are 8 pixels each, room for a mark
    // of 6 pixels (SvgMarks) with a border of the block's fill around it.
    static constexpr int kGridSize = 1024;
    // Around the picture and left of its texts; a line of text.
    static constexpr int kMargin = 20;
    static constexpr int kLineHeight = 22;
    // A rough width of the legend's and the labels' characters, for
    // spacing them without measuring.
    static constexpr double kLegendCharWidth = 7.2;

    static std::vector<SvgLevelLayout> plan(const std::vector<Size>& levels);

    // Limits, in tiles drawn tile by tile and in blocks over the picture.
    static constexpr long long kMaxTilesPerLevel = 4096;
    static constexpr long long kTileBudget = 6144;
    static constexpr long long kBlockBudget = 32768;
    static constexpr int kMaxBlocksAcross = 128;
    static constexpr int kMinBlocksAcross = 4;
};

}  // namespace tiles

#endif
