#ifndef KRDBM_TILES_SVGSTYLE_H
#define KRDBM_TILES_SVGSTYLE_H

#include "TileCategory.h"

#include <ostream>

namespace tiles {

// The colours and names of the picture. Every colour is told apart by
// people with red-green colour blindness: blue against orange (the two
// stay apart for them), sky blue, black, a hatch and reddish purple, with
// the share scale a single orange hue that only darkens.
class SvgStyle {
public:
    struct Category {
        const char* classes;  // of a tile's <rect>, after "tile "
        const char* fill;
        const char* legend;   // in the legend and in a tile's tooltip
    };

    static const Category& of(TileCategory category);

    // Share of missing tiles in a block, in steps: 0 when none is missing,
    // kNumShareSteps - 1 when all are, the rest in quarters.
    static constexpr int kNumShareSteps = 6;
    static int shareStep(long long missing, long long expected);
    static const char* shareFill(int step);
    static const char* shareLabel(int step);

    static const char* const kHoleMarker;
    static const char* const kOrphanMarker;
    static const char* const kNotAccessibleMarker;
    static const char* const kGridLine;
    // Drawn over tiles outside the data extent, of the outsideData fill.
    static const char* const kOutsideHatch;

    // The <defs> kOutsideHatch refers to.
    static void writeDefs(std::ostream& out);
};

}  // namespace tiles

#endif
