// The legend read back from the picture: every pair of looks it tells
// apart differs by 3:1 in relative luminance (WCAG 2), or by a pattern or
// mark that is itself 3:1 from what it lies on, so that the picture holds
// in greyscale and for colour-vision deficiency. Colours and patterns come
// from the SVG written, not from the program's constants.
#include "svg/SvgReport.h"
#include "SyntheticPyramid.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using tiles::SvgReport;
using tiles::TileCategory;

namespace {

const double kMinContrast = 3.0;

// WCAG 2's relative luminance of "#rrggbb".
double luminanceOf(const std::string& colour)
{
    EXPECT_EQ(7u, colour.size()) << colour;
    EXPECT_EQ('#', colour[0]) << colour;
    double linear[3];
    for (int i = 0; i < 3; ++i) {
        const double c = std::strtol(colour.substr(1 + 2 * i, 2).c_str(), nullptr, 16) / 255.0;
        linear[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
}

double contrastOf(const std::string& a, const std::string& b)
{
    const double la = luminanceOf(a);
    const double lb = luminanceOf(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether some colour of `over` is kMinContrast from `under`.
bool standsOut(const std::vector<std::string>& over, const std::string& under)
{
    return std::any_of(over.begin(), over.end(),
                       [&](const std::string& colour) { return contrastOf(colour, under) >= kMinContrast; });
}

// The colours an element paints, fill and stroke, "none" left out.
std::vector<std::string> paintOf(const pugi::xml_node& element)
{
    std::vector<std::string> colours;
    for (const char* attribute : {"fill", "stroke"}) {
        const std::string value = element.attribute(attribute).value();
        if (!value.empty() && value != "none")
            colours.push_back(value);
    }
    return colours;
}

// A fill as the eye meets it: its background colour, and the pattern's
// and marks' shapes drawn over that, each with its colours, and what they
// are.
struct Look {
    std::string background;
    std::vector<std::vector<std::string>> layers;
    std::string shapes;  // empty for a plain fill
};

struct Entry {
    std::string kind;
    std::string label;
    Look look;                       // the swatch with its marks
    std::vector<std::vector<std::string>> marks;  // the marks' own colours
};

class Legend {
public:
    explicit Legend(const std::string& svg)
    {
        const pugi::xml_parse_result parsed = document_.load_string(svg.c_str());
        EXPECT_TRUE(parsed) << parsed.description();
        for (const pugi::xpath_node& found : document_.select_nodes("//pattern"))
            patterns_[found.node().attribute("id").value()] = found.node();
        for (const pugi::xpath_node& found : document_.select_nodes("//g[@class='legend-entry']"))
            entries_.push_back(entryOf(found.node()));
    }

    const std::vector<Entry>& entries() const { return entries_; }

    std::vector<Entry> ofKind(const std::string& kind) const
    {
        std::vector<Entry> selected;
        std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(selected),
                     [&](const Entry& entry) { return entry.kind == kind; });
        return selected;
    }

private:
    // "url(#id)" as the pattern's look, a colour as itself.
    Look lookOf(const std::string& fill) const
    {
        if (fill.compare(0, 5, "url(#") != 0)
            return {fill, {}, ""};
        const std::string id = fill.substr(5, fill.size() - 6);
        const auto pattern = patterns_.find(id);
        EXPECT_NE(patterns_.end(), pattern) << fill;
        if (pattern == patterns_.end())
            return {};
        Look look;
        std::ostringstream shapes;
        for (const pugi::xml_node& child : pattern->second.children()) {
            if (look.background.empty() && std::string(child.name()) == "rect") {
                look.background = child.attribute("fill").value();
                continue;
            }
            look.layers.push_back(paintOf(child));
            // The shape as drawn, without its colours.
            shapes << child.name() << ' ' << child.attribute("d").value() << ' '
                   << child.attribute("stroke-width").value() << ';';
        }
        look.shapes = shapes.str();
        return look;
    }

    Entry entryOf(const pugi::xml_node& group) const
    {
        Entry entry;
        entry.kind = group.attribute("data-kind").value();
        entry.label = group.child("text").text().get();
        const pugi::xml_node swatch = group.child("rect");
        entry.look = lookOf(swatch.attribute("fill").value());
        // The marks drawn over the swatch.
        for (const pugi::xml_node& mark : group.children("path")) {
            entry.look.layers.push_back(paintOf(mark));
            entry.marks.push_back(paintOf(mark));
            entry.look.shapes += std::string("mark ") + mark.attribute("class").value() + ';';
        }
        return entry;
    }

    pugi::xml_document document_;
    std::map<std::string, pugi::xml_node> patterns_;
    std::vector<Entry> entries_;
};

std::string svgOf(const SvgReport::Picture& picture)
{
    std::ostringstream out;
    SvgReport::write(out, picture);
    return out.str();
}

// Every category tile by tile (row 0 of a small level), and the realistic
// pyramid's blocks with every mark.
SvgReport::Picture everything()
{
    SvgReport::Picture picture = syntheticpyramid::realistic(4096);
    SvgReport::Level level;
    level.level = 99;
    level.columns = tiles::kNumTileCategories;
    level.rows = 1;
    level.categoryAt = [](int column, int) { return static_cast<TileCategory>(column); };
    picture.datasets[0].levels.insert(picture.datasets[0].levels.begin(), std::move(level));
    return picture;
}

}  // namespace

TEST(SvgLegend, EveryPairOfCategoriesAndSharesStaysApartInGrey)
{
    const Legend legend(svgOf(everything()));
    ASSERT_EQ(static_cast<std::size_t>(tiles::kNumTileCategories), legend.ofKind("category").size());
    ASSERT_EQ(6u, legend.ofKind("share").size());
    for (const char* kind : {"category", "share"}) {
        const std::vector<Entry> entries = legend.ofKind(kind);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            for (std::size_t j = i + 1; j < entries.size(); ++j) {
                const Look& a = entries[i].look;
                const Look& b = entries[j].look;
                SCOPED_TRACE("\"" + entries[i].label + "\" against \"" + entries[j].label + "\"");
                // A pattern or a mark that one has and the other has not
                // tells them apart; else their fills must.
                if (a.shapes == b.shapes) {
                    EXPECT_GE(contrastOf(a.background, b.background), kMinContrast)
                        << a.background << " and " << b.background;
                }
            }
        }
    }
}

TEST(SvgLegend, PatternsAndMarksStandOutFromWhatTheyLieOn)
{
    const Legend legend(svgOf(everything()));
    // On their own swatch: a pattern's stripes on its background, an
    // orphan's corner on its tile.
    for (const Entry& entry : legend.entries()) {
        SCOPED_TRACE(entry.label);
        for (const std::vector<std::string>& layer : entry.look.layers)
            EXPECT_TRUE(standsOut(layer, entry.look.background));
    }
    // A block's marks on a block of any share, each colour of its pattern.
    const std::vector<Entry> marks = legend.ofKind("mark");
    ASSERT_EQ(3u, marks.size()) << "a hole, an orphan, tiles not accessible";
    for (const Entry& share : legend.ofKind("share")) {
        std::vector<std::string> under{share.look.background};
        for (const std::vector<std::string>& layer : share.look.layers)
            under.insert(under.end(), layer.begin(), layer.end());
        for (const Entry& mark : marks) {
            ASSERT_FALSE(mark.marks.empty()) << mark.label;
            for (const std::string& colour : under) {
                SCOPED_TRACE("\"" + mark.label + "\" on \"" + share.label + "\" (" + colour + ")");
                for (const std::vector<std::string>& own : mark.marks)
                    EXPECT_TRUE(standsOut(own, colour));
            }
        }
    }
}
