/*
 * Writes the legend as SVG from left to right, wrapping lines by estimated text widths, and
 * reports how far down it reaches. SvgLegend::write() sends its entries, captions and scale
 * through one LegendWriter, whose pen position is the state they share, so the order of the calls
 * is the order in the picture. Swatches are passed as callbacks, because their place is known only
 * once the writer has decided whether to wrap.
 */
#include "svg/SvgLegend.h"
#include "svg/SvgLayout.h"
#include "svg/SvgMarks.h"
#include "svg/SvgStyle.h"
#include "svg/SvgText.h"

#include <string>

namespace tiles {

namespace {

using svgtext::px;
using svgtext::text;

const int kMargin = SvgLayout::kMargin;
const int kLineHeight = SvgLayout::kLineHeight;
const double kLegendCharWidth = SvgLayout::kLegendCharWidth;
const int kSwatch = 14;
// The width of one step of the share scale.
const int kScaleStep = 52;

long long countOf(const BlockCounts::Counts& counts, TileCategory category)
{
    return BlockCounts::countOf(counts, category);
}

// Lays legend entries out in lines no wider than the picture.
class LegendWriter {
public:
    // `y` is the text baseline of the first line, not its top; swatches start 12 pixels above the
    // baseline.
    LegendWriter(std::ostream& out, int width, int y) : out_(out), right_(width - kMargin), y_(y) {}

    // An entry of `kind` whose swatch is drawn by `swatch` at (x, top).
    // Each entry is a group of its swatch and its label, so that the
    // picture says which look stands for what.
    template <class Swatch>
    void entry(const char* kind, const std::string& label, Swatch swatch)
    {
        // Swatch, gap, estimated label and the space before the next entry: a label of 10
        // characters takes 14 + 6 + 72 + 14 = 106 pixels.
        const double width = kSwatch + 6 + label.size() * kLegendCharWidth + 14;
        // The first entry of a line stays there even when it is too wide, since wrapping it would
        // only leave an empty line.
        if (x_ > kMargin && x_ + width > right_)
            newLine();
        out_ << "  <g class=\"legend-entry\" data-kind=\"" << kind << "\">\n";
        swatch(x_, y_ - 12.0);
        text(out_, x_ + kSwatch + 6, y_, label, "class=\"legend\"");
        out_ << "  </g>\n";
        x_ += width;
    }

    // A scale `width` wide with its labels under it, drawn by `draw` at
    // (x, top); the line below it is kept free for the labels.
    template <class Draw>
    void scale(Draw draw, double width)
    {
        if (x_ > kMargin && x_ + width > right_)
            newLine();
        draw(x_, y_ - 12.0);
        x_ += width + 24;
        // Kept as a flag until the line ends, because entries may still follow beside the scale on
        // the same line.
        labelsBelow_ = true;
    }

    void caption(const std::string& label)
    {
        // A caption starts its own line but leaves the pen after its text, so an entry or a scale
        // can follow it there. Two captions in a row end up on two lines.
        if (x_ > kMargin)
            newLine();
        text(out_, x_, y_, label, "class=\"legend\"");
        x_ += label.size() * kLegendCharWidth + 10;
    }

    void newLine()
    {
        x_ = kMargin;
        // After a scale the pen moves 44 pixels instead of 22, past the labels under it; clearing
        // the flag makes one scale cost one extra line.
        y_ += labelsBelow_ ? 2 * kLineHeight : kLineHeight;
        labelsBelow_ = false;
    }

    int y() const { return y_; }

private:
    std::ostream& out_;
    double right_;
    double x_ = kMargin;
    int y_;
    bool labelsBelow_ = false;
};

void filledSwatch(std::ostream& out, double x, double y, const char* fill)
{
    out << "  <rect x=\"" << px(x) << "\" y=\"" << px(y) << "\" width=\"" << kSwatch << "\" height=\"" << kSwatch
        << "\" fill=\"" << fill << "\" stroke=\"" << SvgStyle::kGridLine << "\" stroke-width=\"0.5\"/>\n";
}

// A swatch with a mark over it, drawn as in the picture.
void markedSwatch(std::ostream& out, double x, double y, const char* fill, SvgStyle::Mark mark)
{
    filledSwatch(out, x, y, fill);
    // The swatch is its own grid here, so the marks are held within its edges. At 14 pixels the
    // triangles get sides of 7 and the ring a width of 2.
    SvgMarks marks(kSwatch, x, y, x + kSwatch, y + kSwatch);
    marks.add(mark, x, y, x + kSwatch, y + kSwatch);
    marks.write(out, "  ");
}

}  // namespace

int SvgLegend::write(std::ostream& out, const Uses& counts, int width, int y)
{
    LegendWriter legend(out, width, y);
    // The cast relies on the categories being numbered from 0 without gaps. Categories with no
    // tile drawn are skipped.
    for (int i = 0; i < kNumTileCategories; ++i) {
        const auto category = static_cast<TileCategory>(i);
        if (countOf(counts.tiles, category) == 0)
            continue;
        legend.entry("category", SvgStyle::of(category).legend,
                     [&](double x, double top) {
                         const SvgStyle::Category& style = SvgStyle::of(category);
                         // The hatch is needed here just when tiles outside the data were counted,
                         // the same condition SvgReport::write() passes to SvgStyle::writeDefs().
                         const bool outside = category == TileCategory::outsideData;
                         markedSwatch(out, x, top, outside ? SvgStyle::kOutsideHatch : style.fill, style.mark);
                     });
    }
    legend.caption("column 0 at the left, row 0 (the south edge) at the bottom");
    // A reason for not counting strays takes precedence over their number; with no reason and no
    // strays, nothing is said.
    if (!counts.straysNotCounted.empty())
        legend.caption("strays not counted: " + counts.straysNotCounted);
    else if (counts.strays > 0)
        legend.caption(std::to_string(counts.strays) + (counts.strays == 1 ? " stray" : " strays") +
                       " (files that no tile names, in the folders read; not drawn)");
    if (counts.anyBlocks) {
        // This puts the pen back at the margin, so the caption that follows does not break the
        // line a second time.
        legend.newLine();
        legend.caption("blocks, by their share of missing tiles:");
        legend.scale([&](double x, double top) {
            for (int step = 0; step < SvgStyle::kNumShareSteps; ++step) {
                const double left = x + step * kScaleStep;
                out << "  <g class=\"legend-entry\" data-kind=\"share\">\n";
                out << "  <rect x=\"" << px(left) << "\" y=\"" << px(top) << "\" width=\"" << kScaleStep
                    << "\" height=\"" << kSwatch << "\" fill=\"" << SvgStyle::shareFill(step) << "\"/>\n";
                // The label is centred under its step with its baseline 26 pixels below `top`,
                // which is 14 below the line's own baseline and so in the line that scale() keeps
                // free.
                text(out, left + kScaleStep / 2.0, top + kSwatch + 12, SvgStyle::shareLabel(step),
                     "class=\"axis\" text-anchor=\"middle\"");
                out << "  </g>\n";
            }
        }, SvgStyle::kNumShareSteps * kScaleStep);
        if (countOf(counts.inBlocks, TileCategory::hole) > 0) {
            legend.entry("mark", "block with a hole", [&](double x, double top) {
                markedSwatch(out, x, top, SvgStyle::shareFill(1), SvgStyle::Mark::hole);
            });
        }
        if (countOf(counts.inBlocks, TileCategory::orphan) > 0) {
            legend.entry("mark", "block with an orphan", [&](double x, double top) {
                markedSwatch(out, x, top, SvgStyle::shareFill(0), SvgStyle::Mark::orphan);
            });
        }
        if (countOf(counts.inBlocks, TileCategory::notAccessible) > 0) {
            legend.entry("mark", "block with tiles not accessible", [&](double x, double top) {
                markedSwatch(out, x, top, "#ffffff", SvgStyle::Mark::notAccessible);
            });
        }
    }
    // Ends the last line, including the labels of a scale on it, so that the y returned is a fresh
    // baseline for the caller.
    legend.newLine();
    return legend.y();
}

}  // namespace tiles
