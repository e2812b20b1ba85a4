#ifndef KRDBM_TILES_SVGLEGEND_H
#define KRDBM_TILES_SVGLEGEND_H

#include "svg/BlockCounts.h"

#include <ostream>

namespace tiles {

// The picture's legend: the tile categories it uses and the strays, then,
// when levels are drawn in blocks, the share scale and the block marks
// used.
class SvgLegend {
public:
    struct Uses {
        BlockCounts::Counts tiles{};
        // Of the levels drawn in blocks.
        BlockCounts::Counts inBlocks{};
        bool anyBlocks = false;
        // The strays of the levels drawn, or why none were counted.
        long long strays = 0;
        std::string straysNotCounted;
    };

    // Writes the legend from `y` on, in lines no wider than `width`;
    // returns the y below it.
    static int write(std::ostream& out, const Uses& uses, int width, int y);
};

}  // namespace tiles

#endif
