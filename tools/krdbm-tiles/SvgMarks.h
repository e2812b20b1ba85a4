#ifndef KRDBM_TILES_SVGMARKS_H
#define KRDBM_TILES_SVGMARKS_H

#include "SvgPath.h"
#include "SvgStyle.h"

#include <ostream>

namespace tiles {

// The marks drawn over tiles and blocks: a black square for a block with a
// hole, a light corner triangle with a dark edge for an orphan, a dark ring
// for tiles not accessible. The square and the triangle are at least
// kMinSize pixels across at any scale: over a block narrower than that (at
// a level's edge) they reach into its neighbour, but never out of the grid.
class SvgMarks {
public:
    static constexpr double kMinSize = 6;

    // Marks over cells of `cell` pixels in the grid from (left, top) to
    // (right, bottom).
    SvgMarks(double cell, double left, double top, double right, double bottom);

    // Marks the area of one tile or block.
    void add(SvgStyle::Mark mark, double left, double top, double right, double bottom);

    void write(std::ostream& out, const char* indent) const;

private:
    // Where a mark of `size` starts along one axis: at `wanted`, moved into
    // [first, last - size] where that is wide enough.
    static double within(double wanted, double size, double first, double last);

    double size_;
    double ringWidth_;
    double left_;
    double top_;
    double right_;
    double bottom_;
    SvgPath holes_;
    SvgPath orphans_;
    SvgPath notAccessible_;
};

}  // namespace tiles

#endif
