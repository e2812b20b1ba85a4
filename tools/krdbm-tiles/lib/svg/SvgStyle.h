#ifndef KRDBM_TILES_SVGSTYLE_H
#define KRDBM_TILES_SVGSTYLE_H

#include "svg/TileCategory.h"

#include <ostream>

namespace tiles {

// The colours, patterns and names of the picture, chosen to survive
// greyscale printing and colour-vision deficiency: fills of one kind
// (solid, or the same pattern) are at least 3:1 apart in relative
// luminance, and the categories closer than that carry a pattern or a mark
// of their own. Present is a mid blue, missing a light orange, a hole
// black; orphans and tiles not accessible carry a mark, tiles outside the
// data extent a grey hatch. The blues and oranges also stay apart for
// people with red-green colour blindness.
class SvgStyle {
public:
    // What SvgMarks draws over a tile or block.
    enum class Mark { none, hole, orphan, notAccessible };

    struct Category {
        const char* classes;  // of a tile's <rect>, after "tile "
        const char* fill;
        const char* legend;   // in the legend and in a tile's tooltip
        Mark mark;            // drawn over the tile
    };

    static const Category& of(TileCategory category);

    // Share of missing tiles in a block, in steps: 0 when none is missing,
    // kNumShareSteps - 1 when all are, the rest in quarters. The ends are
    // the present and missing fills; between them stripes of the missing
    // fill over the present one, as wide as the share they stand for.
    static constexpr int kNumShareSteps = 6;
    static int shareStep(long long missing, long long expected);
    static const char* shareFill(int step);
    static const char* shareLabel(int step);

    static const char* const kHoleMarker;
    // The orphan's corner: a light triangle with a dark edge, seen on the
    // dark and the light fills alike.
    static const char* const kOrphanMarker;
    static const char* const kOrphanEdge;
    static const char* const kNotAccessibleMarker;
    static const char* const kGridLine;
    // Drawn over tiles outside the data extent, of the outsideData fill.
    static const char* const kOutsideHatch;

    // The <defs> of the patterns the picture uses: the outside hatch, and
    // the share scale's stripes when levels are drawn in blocks.
    static void writeDefs(std::ostream& out, bool outside, bool shares);
};

}  // namespace tiles

#endif
