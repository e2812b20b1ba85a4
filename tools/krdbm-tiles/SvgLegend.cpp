/*
 * Writes the legend of the picture as SVG and tells the caller where the next content can start. A
 * small cursor, LegendWriter, places swatches, captions and the share scale from left to right and
 * starts a new line when one does not fit; the drawing itself comes from callbacks that receive
 * the position. Only what the picture contains is explained: categories with no tiles get no
 * entry, and the block part appears only when some level is drawn in blocks. The colours come from
 * SvgStyle, which the drawing code uses too, so the two agree.
 */
#include "SvgLegend.h"
#include "SvgLayout.h"
#include "SvgStyle.h"
#include "SvgText.h"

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
    // `y` is the baseline of the first line of text, not its top; the first entry starts at the
    // left margin.
    LegendWriter(std::ostream& out, int width, int y) : out_(out), right_(width - kMargin), y_(y) {}

    // An entry whose swatch is drawn by `swatch` at (x, top).
    template <class Swatch>
    void entry(const std::string& label, Swatch swatch)
    {
        // An estimate from the number of characters: the swatch, 6 pixels before the text and 14
        // after it.
        const double width = kSwatch + 6 + label.size() * kLegendCharWidth + 14;
        // An entry that is already at the margin never wraps, as a label too wide for the picture
        // would only leave an empty line before it.
        if (x_ > kMargin && x_ + width > right_)
            newLine();
        // The swatch is 14 high and starts 12 above the baseline, so it reaches 2 pixels below it.
        swatch(x_, y_ - 12.0);
        text(out_, x_ + kSwatch + 6, y_, label, "class=\"legend\"");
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
        // Remembered until the next newLine(), since entries may still follow on the scale's own
        // line.
        labelsBelow_ = true;
    }

    void caption(const std::string& label)
    {
        // A caption starts its line, but after an explicit newLine() it adds no second one.
        if (x_ > kMargin)
            newLine();
        text(out_, x_, y_, label, "class=\"legend\"");
        x_ += label.size() * kLegendCharWidth + 10;
    }

    void newLine()
    {
        x_ = kMargin;
        // Two lines down after a scale, so that the next text does not run into the labels under
        // it.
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

}  // namespace

// Tile entries go by counts.tiles, which covers the whole picture; the block marks go by
// counts.inBlocks. Returns the y of the line after the last entry.
int SvgLegend::write(std::ostream& out, const Uses& counts, int width, int y)
{
    LegendWriter legend(out, width, y);
    for (int i = 0; i < kNumTileCategories; ++i) {
        const auto category = static_cast<TileCategory>(i);
        if (countOf(counts.tiles, category) == 0)
            continue;
        legend.entry(SvgStyle::of(category).legend,
                     [&](double x, double top) {
                         // Tiles outside the data get the hatch as their swatch, since the grid
                         // lays that hatch over their plain fill.
                         const bool outside = category == TileCategory::outsideData;
                         filledSwatch(out, x, top, outside ? SvgStyle::kOutsideHatch : SvgStyle::of(category).fill);
                     });
    }
    legend.caption("column 0 at the left, row 0 (the south edge) at the bottom");
    if (counts.anyBlocks) {
        legend.newLine();
        legend.caption("blocks, by their share of missing tiles:");
        legend.scale([&](double x, double top) {
            for (int step = 0; step < SvgStyle::kNumShareSteps; ++step) {
                // With 52 pixels per step, step 2 starts 104 to the right of x and its label is
                // centred at 130.
                const double left = x + step * kScaleStep;
                out << "  <rect x=\"" << px(left) << "\" y=\"" << px(top) << "\" width=\"" << kScaleStep
                    << "\" height=\"" << kSwatch << "\" fill=\"" << SvgStyle::shareFill(step) << "\"/>\n";
                text(out, left + kScaleStep / 2.0, top + kSwatch + 12, SvgStyle::shareLabel(step),
                     "class=\"axis\" text-anchor=\"middle\"");
            }
        }, SvgStyle::kNumShareSteps * kScaleStep);
        // A hole in a level drawn tile by tile shows as a tile colour and not as this marker, so
        // only counts from block levels decide here.
        if (countOf(counts.inBlocks, TileCategory::hole) > 0) {
            legend.entry("block with a hole", [&](double x, double top) {
                filledSwatch(out, x, top, SvgStyle::shareFill(1));
                out << "  <rect x=\"" << px(x + 4) << "\" y=\"" << px(top + 4) << "\" width=\"6\" height=\"6\" fill=\""
                    << SvgStyle::kHoleMarker << "\"/>\n";
            });
        }
        if (countOf(counts.inBlocks, TileCategory::orphan) > 0) {
            legend.entry("block with an orphan", [&](double x, double top) {
                filledSwatch(out, x, top, SvgStyle::shareFill(0));
                // The path runs 8 pixels right, then diagonally to 8 below its start: a triangle
                // in the north-west corner, as drawn on the blocks.
                out << "  <path d=\"M" << px(x) << ' ' << px(top) << "h8l-8 8z\" fill=\"" << SvgStyle::kOrphanMarker
                    << "\"/>\n";
            });
        }
        if (countOf(counts.inBlocks, TileCategory::notAccessible) > 0) {
            legend.entry("block with tiles not accessible", [&](double x, double top) {
                // A stroke is centred on its outline, so a 12 pixel square inset by 1 with a
                // stroke of 2 fills the 14 pixel swatch exactly.
                out << "  <rect x=\"" << px(x + 1) << "\" y=\"" << px(top + 1) << "\" width=\"" << kSwatch - 2
                    << "\" height=\"" << kSwatch - 2 << "\" fill=\"#ffffff\" stroke=\""
                    << SvgStyle::kNotAccessibleMarker << "\" stroke-width=\"2\"/>\n";
            });
        }
    }
    // Ends the last line, including any scale labels below it, so the y returned is clear of the
    // legend.
    legend.newLine();
    return legend.y();
}

}  // namespace tiles
