/*
 * Pins the colour scale for a block's share of missing tiles: first the arithmetic that turns two
 * counts into a step, then that the two ends of the scale match the colours of single tiles.
 */
#include "svg/SvgStyle.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using tiles::SvgStyle;
using tiles::TileCategory;

TEST(SvgStyle, ShareStepsSplitAtQuarters)
{
    // Step 0 is nothing missing and 5 is everything; between them a quarter's upper bound belongs
    // to the lower step. So 1024 of 4096 is step 1 and 1025 is step 2. An empty block, 0 of 0,
    // counts as nothing missing.
    const struct {
        long long missing;
        long long expected;
        int step;
    } cases[] = {
        {0, 4096, 0},
        {1, 4096, 1},
        {1024, 4096, 1},
        {1025, 4096, 2},
        {2048, 4096, 2},
        {3072, 4096, 3},
        {3073, 4096, 4},
        {4095, 4096, 4},
        {4096, 4096, 5},
        {1, 1, 5},
        {0, 0, 0},
        // Big blocks do not overflow.
        {(1LL << 60) - 1, 1LL << 60, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.missing) + " of " + std::to_string(c.expected));
        EXPECT_EQ(c.step, SvgStyle::shareStep(c.missing, c.expected));
    }
}

TEST(SvgStyle, EndsOfTheShareScaleAreThePresentAndMissingColours)
{
    // A block of one tile looks like that tile.
    EXPECT_STREQ(SvgStyle::of(TileCategory::present).fill, SvgStyle::shareFill(0));
    EXPECT_STREQ(SvgStyle::of(TileCategory::missing).fill, SvgStyle::shareFill(SvgStyle::kNumShareSteps - 1));
    // Strings are compared by their text, so two categories sharing a fill would leave the set too
    // small.
    std::set<std::string> fills;
    for (int i = 0; i < tiles::kNumTileCategories; ++i)
        fills.insert(SvgStyle::of(static_cast<TileCategory>(i)).fill);
    EXPECT_EQ(static_cast<std::size_t>(tiles::kNumTileCategories), fills.size()) << "each category its own fill";
}
