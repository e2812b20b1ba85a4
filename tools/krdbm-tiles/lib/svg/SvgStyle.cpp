#include "svg/SvgStyle.h"

namespace tiles {

namespace {

// In the order of TileCategory.
const SvgStyle::Category kCategories[kNumTileCategories] = {
    {"present", "#0072b2", "present", SvgStyle::Mark::none},
    {"present orphan", "#56b4e9", "orphan (present below a missing tile)", SvgStyle::Mark::orphan},
    {"missing", "#fdd0a2", "missing", SvgStyle::Mark::none},
    {"missing hole", "#000000", "hole (missing below a present tile)", SvgStyle::Mark::none},
    {"outside", "#f0f0f0", "outside the data extent", SvgStyle::Mark::none},
    {"not-accessible", "#cc79a7", "not accessible", SvgStyle::Mark::notAccessible},
};

// 0 % is the present fill and 100 % the missing one, so a block of one
// tile looks like the tile; between them the stripes.
const char* const kShareFills[SvgStyle::kNumShareSteps] = {
    "#0072b2", "url(#share-1)", "url(#share-2)", "url(#share-3)", "url(#share-4)", "#fdd0a2",
};

const char* const kShareLabels[SvgStyle::kNumShareSteps] = {
    "none", "\u2264 25 %", "\u2264 50 %", "\u2264 75 %", "< 100 %", "all",
};

// The stripes' period across them, in pixels: diagonals 8 px apart along
// the axes. Step i covers a fifth more than step i - 1, so that the four
// steps between the ends are evenly spaced in how light they look.
const double kStripePeriod = 5.657;

// One diagonal line across an 8 x 8 tile of a pattern and its two
// neighbours, so that the pattern joins without seams; "/" and "\".
const char* const kRisingDiagonals = "M-2 2L2 -2M0 8L8 0M6 10L10 6";
const char* const kFallingDiagonals = "M-2 6L2 10M0 0L8 8M6 -2L10 2";

void writePattern(std::ostream& out, const char* id, const char* background, const char* stripes,
                  const char* diagonals, double width)
{
    out << "    <pattern id=\"" << id << "\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\">"
        << "<rect width=\"8\" height=\"8\" fill=\"" << background << "\"/>"
        << "<path d=\"" << diagonals << "\" stroke=\"" << stripes << "\" stroke-width=\"" << width
        << "\"/></pattern>\n";
}

}  // namespace

const char* const SvgStyle::kHoleMarker = "#000000";
const char* const SvgStyle::kOrphanMarker = "#ffffff";
const char* const SvgStyle::kOrphanEdge = "#000000";
const char* const SvgStyle::kNotAccessibleMarker = "#33001f";
const char* const SvgStyle::kGridLine = "#757575";
const char* const SvgStyle::kOutsideHatch = "url(#outside)";

const SvgStyle::Category& SvgStyle::of(TileCategory category)
{
    return kCategories[static_cast<int>(category)];
}

int SvgStyle::shareStep(long long missing, long long expected)
{
    if (missing <= 0 || expected <= 0)
        return 0;
    if (missing >= expected)
        return kNumShareSteps - 1;
    // (0, 1/4] is step 1, ..., (3/4, 1) step 4.
    return 1 + static_cast<int>((4 * missing - 1) / expected);
}

const char* SvgStyle::shareFill(int step)
{
    return kShareFills[step];
}

const char* SvgStyle::shareLabel(int step)
{
    return kShareLabels[step];
}

void SvgStyle::writeDefs(std::ostream& out, bool outside, bool shares)
{
    if (!outside && !shares)
        return;
    out << "  <defs>\n";
    // Drawn diagonal, not rotated: librsvg fills a rotated pattern about
    // fifty times slower.
    if (outside)
        writePattern(out, "outside", of(TileCategory::outsideData).fill, "#767676", kRisingDiagonals, 1);
    if (shares) {
        const char* present = of(TileCategory::present).fill;
        const char* missing = of(TileCategory::missing).fill;
        const char* const ids[] = {"share-1", "share-2", "share-3", "share-4"};
        for (int step = 1; step < kNumShareSteps - 1; ++step) {
            const double width = static_cast<int>(kStripePeriod * step / 5.0 * 100 + 0.5) / 100.0;
            writePattern(out, ids[step - 1], present, missing, kFallingDiagonals, width);
        }
    }
    out << "  </defs>\n";
}

}  // namespace tiles
