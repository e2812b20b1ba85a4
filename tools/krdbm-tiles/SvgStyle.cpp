#include "SvgStyle.h"

namespace tiles {

namespace {

// In the order of TileCategory.
const SvgStyle::Category kCategories[kNumTileCategories] = {
    {"present", "#0072b2", "present"},
    {"present orphan", "#56b4e9", "orphan (present below a missing tile)"},
    {"missing", "#a63603", "missing"},
    {"missing hole", "#000000", "hole (missing below a present tile)"},
    {"outside", "#f0f0f0", "outside the data extent"},
    {"not-accessible", "#cc79a7", "not accessible"},
};

// 0 % is the present colour and 100 % the missing one, so a block of one
// tile looks like the tile; between them a light-to-dark orange.
const char* const kShareFills[SvgStyle::kNumShareSteps] = {
    "#0072b2", "#fdd0a2", "#fdae6b", "#fd8d3c", "#e6550d", "#a63603",
};

const char* const kShareLabels[SvgStyle::kNumShareSteps] = {
    "none", "\u2264 25 %", "\u2264 50 %", "\u2264 75 %", "< 100 %", "all",
};

}  // namespace

const char* const SvgStyle::kHoleMarker = "#000000";
const char* const SvgStyle::kOrphanMarker = "#56b4e9";
const char* const SvgStyle::kNotAccessibleMarker = "#cc79a7";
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

void SvgStyle::writeDefs(std::ostream& out)
{
    out << "  <defs>\n"
        // Drawn diagonal, not rotated: librsvg fills a rotated pattern
        // about fifty times slower.
        << "    <pattern id=\"outside\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\">"
           "<rect width=\"8\" height=\"8\" fill=\"#f0f0f0\"/>"
           "<path d=\"M-2 2L2 -2M0 8L8 0M6 10L10 6\" stroke=\"#9e9e9e\" stroke-width=\"1.5\"/></pattern>\n"
        << "  </defs>\n";
}

}  // namespace tiles
