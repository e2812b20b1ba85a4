/*
 * Gathers the marks of one grid into three paths, one for each kind, so that a grid with thousands
 * of marks adds at most three elements. add() appends shapes in any order, and write() puts out
 * what has been gathered so far, rings last and therefore on top.
 */
#include "svg/SvgMarks.h"
#include "svg/SvgText.h"

#include <algorithm>
#include <cmath>

namespace tiles {

// A cell of 24 gives triangles with sides of 12 and rings 4 wide; a cell of 8 gives sides of 6,
// the minimum, and rings 1 wide.
SvgMarks::SvgMarks(double cell, double left, double top, double right, double bottom)
    // Half the cell, with a border of the cell's fill around it where the
    // cell is large enough.
    : size_(std::max(kMinSize, std::round(cell * 0.5))), ringWidth_(std::max(1.0, std::round(cell / 6.0))),
      left_(left), top_(top), right_(right), bottom_(bottom)
{
}

double SvgMarks::within(double wanted, double size, double first, double last)
{
    // A mark of 6 wanted at 97 in a grid ending at 100 moves to 94. Where the range is too short,
    // `first` wins and the mark runs past the far end.
    return std::max(first, std::min(wanted, last - size));
}

void SvgMarks::add(SvgStyle::Mark mark, double left, double top, double right, double bottom)
{
    switch (mark) {
    case SvgStyle::Mark::hole:
        // within() places the near corner; adding size_ gives the south-east one, where the right
        // angle lies.
        holes_.cornerTriangle(within(right - size_, size_, left_, right_) + size_,
                              within(bottom - size_, size_, top_, bottom_) + size_, -size_);
        break;
    case SvgStyle::Mark::orphan:
        orphans_.cornerTriangle(within(left, size_, left_, right_), within(top, size_, top_, bottom_), size_);
        break;
    case SvgStyle::Mark::notAccessible:
        // A stroke is centred on its outline, so drawing it half a width inside keeps the ring
        // within the cell.
        notAccessible_.rectangle(left + ringWidth_ / 2, top + ringWidth_ / 2, right - left - ringWidth_,
                                 bottom - top - ringWidth_);
        break;
    case SvgStyle::Mark::none:
        break;
    }
}

// The marks let the pointer through to the tile under them and its tooltip.
void SvgMarks::write(std::ostream& out, const char* indent) const
{
    const char* const start = "<path pointer-events=\"none\" class=\"";
    if (!holes_.empty())
        out << indent << start << "holes\" fill=\"" << SvgStyle::kHoleMarker << "\" d=\"" << holes_.str() << "\"/>\n";
    if (!orphans_.empty())
        out << indent << start << "orphans\" fill=\"" << SvgStyle::kOrphanMarker << "\" stroke=\""
            << SvgStyle::kOrphanEdge << "\" stroke-width=\"1\" d=\"" << orphans_.str() << "\"/>\n";
    if (!notAccessible_.empty())
        out << indent << start << "not-accessible\" fill=\"none\" stroke=\"" << SvgStyle::kNotAccessibleMarker
            << "\" stroke-width=\"" << svgtext::px(ringWidth_) << "\" d=\"" << notAccessible_.str() << "\"/>\n";
}

}  // namespace tiles
