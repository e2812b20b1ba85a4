#ifndef KRDBM_TILES_SVGMARKS_H
#define KRDBM_TILES_SVGMARKS_H

#include "svg/SvgPath.h"
#include "svg/SvgStyle.h"

#include <ostream>

namespace tiles {

// The marks drawn over tiles and blocks: a black triangle in the south-east
// corner for a block with a hole, a light triangle with a dark edge in the
// north-west corner for an orphan, a dark ring for tiles not accessible.
// The triangles' sides are at least kMinSize pixels at any scale, and in a
// block of 8 pixels, the smallest, the two leave a band of its fill
// between them. Over a block narrower than that (at a level's edge) they
// reach into its neighbour, but not out of a grid large enough to hold
// them.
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
