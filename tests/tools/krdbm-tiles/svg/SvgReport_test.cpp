/*
 * Draws pictures with SvgReport::write() and reads the SVG text back with regular expressions, to
 * check tiles, blocks, marks, labels, legend and file size. Most pictures come from oneLevel(),
 * whose function gives a category for each column and row; the large ones come from
 * syntheticpyramid. The helpers turn path data and the level's frame back into rectangles, so that
 * positions are compared as numbers in the picture's coordinates. The patterns follow the exact
 * order of attributes and the form of the paths, so a change in how the SVG is written can fail
 * these tests even where it looks the same.
 */
#include "svg/SvgReport.h"
#include "svg/SvgStyle.h"
#include "SyntheticPyramid.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

using tiles::SvgReport;
using tiles::SvgStyle;
using tiles::TileCategory;

namespace {

// Decimal megabytes: 5,000,000 bytes, compared with the length of the SVG text.
const std::size_t kFiveMegabytes = 5u * 1000u * 1000u;

std::string svgOf(const SvgReport::Picture& picture)
{
    std::ostringstream out;
    SvgReport::write(out, picture);
    return out.str();
}

// One dataset "d" of one level drawn from a function.
SvgReport::Picture oneLevel(int columns, int rows, tiles::TileCategoryAt categoryAt)
{
    // The tests search for these fixed values, as in "level 3 (L03)" and data-level="3", so they
    // must change together.
    SvgReport::Level level;
    level.level = 3;
    level.name = "L03";
    level.columns = columns;
    level.rows = rows;
    level.categoryAt = std::move(categoryAt);
    SvgReport::Dataset dataset;
    dataset.name = "d";
    dataset.levels.push_back(std::move(level));
    SvgReport::Picture picture;
    picture.database = "db";
    picture.datasets.push_back(std::move(dataset));
    return picture;
}

std::vector<std::smatch> matchesOf(const std::string& text, const std::regex& regex)
{
    // The matches hold iterators into `text` and no copies of it, so the string passed in must
    // outlive the result; a temporary would leave them dangling.
    return {std::sregex_iterator(text.begin(), text.end(), regex), std::sregex_iterator()};
}

struct Rectangle {
    double x, y, width, height;
};

// The rectangles of a path of "M x y" or "m dx dy", then "h w v h h -w z".
std::vector<Rectangle> rectanglesOf(const std::string& d)
{
    std::vector<Rectangle> rectangles;
    // The \4 demands that the way back is as wide as the way out, so a match is a closed
    // rectangle.
    const std::regex shape("([Mm])(-?[0-9.]+) (-?[0-9.]+)h([0-9.]+)v([0-9.]+)h-\\4z");
    double x = 0;
    double y = 0;
    std::size_t end = 0;
    for (std::sregex_iterator it(d.begin(), d.end(), shape), last; it != last; ++it) {
        // Each match must start where the one before ended; otherwise the search would silently
        // skip a shape of another form.
        EXPECT_EQ(end, static_cast<std::size_t>(it->position())) << "nothing else between shapes: " << d;
        end = static_cast<std::size_t>(it->position() + it->length());
        const bool relative = (*it)[1] == "m";
        // After "z" the current point is back at the start of the shape, so "m" counts from the
        // previous rectangle's corner: "M10 20h4v2h-4zm8 0h4v2h-4z" gives corners at (10, 20) and
        // (18, 20).
        x = (relative ? x : 0) + std::stod((*it)[2]);
        y = (relative ? y : 0) + std::stod((*it)[3]);
        rectangles.push_back({x, y, std::stod((*it)[4]), std::stod((*it)[5])});
    }
    // This catches a rest behind the last match, and a path with no match at all unless it is
    // empty.
    EXPECT_EQ(d.size(), end) << d;
    return rectangles;
}

// The first level's grid: inside its frame, drawn half a pixel outside it.
Rectangle gridOf(const std::string& svg)
{
    std::smatch frame;
    // Without a frame the result is an empty rectangle, which callers detect by its width of 0.
    if (!std::regex_search(svg, frame, std::regex("<rect class=\"frame\" x=\"([0-9.]+)\" y=\"([0-9.]+)\" "
                                                  "width=\"([0-9.]+)\" height=\"([0-9.]+)\"")))
        return {0, 0, 0, 0};
    // A frame at x = 9.5 with a width of 101 surrounds a grid at x = 10 with a width of 100.
    return {std::stod(frame[1]) + 0.5, std::stod(frame[2]) + 0.5, std::stod(frame[3]) - 1, std::stod(frame[4]) - 1};
}

// `text` matched as it is in a regular expression ("url(#a)" has brackets).
std::string regexQuoted(const std::string& text)
{
    // In the replacement "$&" stands for the character found, so each special character gets a
    // backslash in front: "url(#a)" becomes "url\(#a\)".
    return std::regex_replace(text, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&");
}

bool hasLegendEntry(const std::string& svg, const std::string& label)
{
    // The closing tag is part of the search, so a label that merely begins with `label` does not
    // count.
    return svg.find("class=\"legend\">" + label + "</text>") != std::string::npos;
}

}  // namespace

TEST(SvgReport, SmallLevelIsDrawnTileByTileWithItsCategories)
{
    // Row 0 holds each category once, row 1 is present.
    const std::string svg = svgOf(oneLevel(tiles::kNumTileCategories, 2, [](int column, int row) {
        // The cast needs the categories to be numbered without gaps from 0, which makes column and
        // category the same number in row 0.
        return row == 0 ? static_cast<TileCategory>(column) : TileCategory::present;
    }));
    // The \5 and \6 make the title name the same column and row as the data attributes. One digit
    // is enough for them, as the level is 6 x 2.
    const std::regex tile("<rect class=\"tile ([a-z -]+)\" x=\"([0-9.]+)\" y=\"([0-9.]+)\"[^>]* fill=\"([^\"]+)\""
                          " data-dataset=\"d\" data-level=\"3\" data-column=\"([0-9])\" data-row=\"([0-9])\">"
                          "<title>d level 3 tile \\(\\5, \\6\\): ([^<]+)</title></rect>");
    const std::vector<std::smatch> tiles = matchesOf(svg, tile);
    // 2 rows of 6 tiles make 12 matches; a tile written in another form is missing from the count.
    ASSERT_EQ(2u * tiles::kNumTileCategories, tiles.size()) << svg;
    double rowZeroY = -1;
    double rowOneY = -1;
    for (const std::smatch& match : tiles) {
        const int column = std::stoi(match[5]);
        const int row = std::stoi(match[6]);
        SCOPED_TRACE(match.str());
        const SvgStyle::Category& style = SvgStyle::of(row == 0 ? static_cast<TileCategory>(column) : TileCategory::present);
        EXPECT_EQ(style.classes, match[1].str());
        EXPECT_EQ(style.fill, match[4].str());
        EXPECT_EQ(style.legend, match[7].str());
        // One tile of each row is enough for the height, so only column 0 is noted.
        if (column == 0)
            (row == 0 ? rowZeroY : rowOneY) = std::stod(match[3]);
    }
    // SVG's y grows downwards, so the lower row has the larger y.
    EXPECT_GT(rowZeroY, rowOneY) << "row 0 is drawn at the bottom";
    // Row 1 adds 6 present tiles to the one of row 0, and the orphan counts as found: 8. The hole
    // counts as missing: 2. With 1 not accessible and 1 outside, that makes the 12 tiles.
    EXPECT_NE(std::string::npos, svg.find("level 3 (L03): 6 x 2 tiles, 8 found (1 orphan), 2 missing (1 hole), 1 not "
                                          "accessible, 1 outside the data extent</text>"));
    EXPECT_NE(std::string::npos, svg.find("scale: 1 square = 1 tile"));
    EXPECT_NE(std::string::npos, svg.find("<pattern id=\"outside\""));
    EXPECT_EQ(std::string::npos, svg.find("class=\"blocks\"")) << "no blocks, so no share scale";
}

TEST(SvgReport, LegendShowsTheCategoriesUsedOnly)
{
    const struct {
        const char* name;
        std::vector<TileCategory> used;
    } cases[] = {
        {"complete", {TileCategory::present}},
        {"some missing", {TileCategory::present, TileCategory::missing}},
        {"holes", {TileCategory::present, TileCategory::hole}},
        {"orphans", {TileCategory::missing, TileCategory::orphan}},
        {"outside", {TileCategory::outsideData, TileCategory::present}},
        {"not accessible", {TileCategory::notAccessible}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TileCategory> used = c.used;
        // The categories alternate along the diagonals, so 4 x 4 tiles hold each one in `used`.
        // The function keeps its own copy of the list.
        const std::string svg = svgOf(oneLevel(4, 4, [used](int column, int row) {
            return used[static_cast<std::size_t>(column + row) % used.size()];
        }));
        for (int i = 0; i < tiles::kNumTileCategories; ++i) {
            const auto category = static_cast<TileCategory>(i);
            const bool isUsed = std::find(used.begin(), used.end(), category) != used.end();
            // Checked both ways: a used category must be in the legend and an unused one must not.
            EXPECT_EQ(isUsed, hasLegendEntry(svg, SvgStyle::of(category).legend)) << SvgStyle::of(category).legend;
        }
        const bool outside = std::find(used.begin(), used.end(), TileCategory::outsideData) != used.end();
        // The pattern's definition, too, is written only when a tile is filled with it.
        EXPECT_EQ(outside, svg.find("<pattern id=\"outside\"") != std::string::npos);
    }
}

TEST(SvgReport, LevelOf4096By4096TilesIsDrawnInBlocksUnderFiveMegabytes)
{
    const std::string svg = svgOf(syntheticpyramid::realistic(4096));
    EXPECT_LT(svg.size(), kFiveMegabytes);
    // The \1 demands square blocks; the counts are left open because they depend on the synthetic
    // pyramid.
    const std::regex level12("level 12 \\(L12\\): 4096 x 4096 tiles, [0-9]+ found \\([0-9]+ orphans\\), [0-9]+ missing "
                             "\\([0-9]+ holes\\), "
                             "[0-9]+ not accessible, [0-9]+ outside the data extent</text>\n"
                             "  <text [^>]*>scale: 1 block = ([0-9]+) x \\1 tiles</text>");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(svg, match, level12));
    const int side = std::stoi(match[1]);
    // For 4096 tiles this bound and the next say the same: 4096 / 32 = 128 blocks across.
    EXPECT_GE(side, 32);
    EXPECT_LE(4096 / side, 128) << "blocks across";
    // Column numbers along the axis, on block edges.
    EXPECT_NE(std::string::npos, svg.find(">" + std::to_string(4096 - 8 * side) + "</text>"));
    for (const char* legend : {"blocks, by their share of missing tiles:", "block with a hole",
                               "block with an orphan", "block with tiles not accessible"})
        EXPECT_NE(std::string::npos, svg.find(legend)) << legend;
    // Tiles drawn singly carry data-column right behind data-level, which is how they are told
    // from the level's other elements.
    EXPECT_EQ(std::string::npos, svg.find("data-level=\"12\" data-column")) << "no tile of level 12 on its own";
    // The small levels keep their tiles.
    EXPECT_NE(std::string::npos, svg.find("data-dataset=\"square\" data-level=\"2\" data-column=\"3\" data-row=\"3\""));
}

TEST(SvgReport, FileStaysUnderFiveMegabytesAtWorst)
{
    // With levels up to 2048 x 2048 the blocks are the largest the picture
    // draws (with more levels they get larger, and fewer).
    EXPECT_LT(svgOf(syntheticpyramid::worstCase(2048)).size(), kFiveMegabytes);

    // Many datasets of many levels.
    SvgReport::Picture many;
    // The 40 copies make 720 levels, 18 from each copy, and all must fit into the limit without
    // one being left out.
    const SvgReport::Picture one = syntheticpyramid::worstCase(256);
    for (int i = 0; i < 40; ++i)
        many.datasets.insert(many.datasets.end(), one.datasets.begin(), one.datasets.end());
    const std::string manySvg = svgOf(many);
    EXPECT_LT(manySvg.size(), kFiveMegabytes);
    EXPECT_EQ(std::string::npos, manySvg.find("not drawn")) << "all of its 720 levels fit";

    // As many levels as a record file holds, each numbered along both axes:
    // those that do not fit are counted.
    SvgReport::Picture most;
    // 1024 datasets of 64 levels make 65536 levels, the number the check on the levels left out
    // starts from.
    for (int d = 0; d < 1024; ++d) {
        SvgReport::Dataset dataset;
        dataset.name = "d" + std::to_string(d);
        for (int l = 0; l < 64; ++l) {
            SvgReport::Level level;
            level.level = l;
            level.columns = 8;
            level.rows = 1;
            // With 8 columns and 6 categories, columns 6 and 7 repeat the first two, so each small
            // level uses all categories.
            level.categoryAt = [](int column, int) { return static_cast<TileCategory>(column % tiles::kNumTileCategories); };
            dataset.levels.push_back(std::move(level));
        }
        most.datasets.push_back(std::move(dataset));
    }
    const std::string svg = svgOf(most);
    EXPECT_LT(svg.size(), kFiveMegabytes);
    std::smatch leftOut;
    ASSERT_TRUE(std::regex_search(svg, leftOut, std::regex("([0-9]+) more levels are not drawn: the picture is full")));
    // More than 60000 left out means that fewer than 5536 of the levels were drawn; less than
    // 65536 means that at least one was.
    EXPECT_GT(std::stoi(leftOut[1]), 60000);
    EXPECT_LT(std::stoi(leftOut[1]), 65536);
}

TEST(SvgReport, BlocksKeepColumnZeroLeftAndRowZeroAtTheBottom)
{
    // 1024 x 1024 tiles, missing only at the south-west and north-east
    // corners.
    const std::string svg = svgOf(oneLevel(1024, 1024, [](int column, int row) {
        // Two opposite corners are enough to show a picture mirrored in either direction, since
        // the marked blocks would then lie in the other two corners.
        const bool southWest = column == 0 && row == 0;
        const bool northEast = column == 1023 && row == 1023;
        return southWest || northEast ? TileCategory::missing : TileCategory::present;
    }));
    const Rectangle grid = gridOf(svg);
    // gridOf() gives a width of 0 when it finds no frame, and the edges below would mean nothing.
    ASSERT_GT(grid.width, 0);
    const double left = grid.x;
    const double top = grid.y;
    const double right = left + grid.width;
    const double bottom = top + grid.height;
    // The two blocks with a missing tile, their share the smallest step.
    std::smatch path;
    // The fill is quoted because it may hold characters that are special in a regular expression,
    // such as the brackets of "url(#a)".
    const std::string partial =
        "<path class=\"share-1\" fill=\"" + regexQuoted(SvgStyle::shareFill(1)) + "\" d=\"";
    ASSERT_TRUE(std::regex_search(svg, path, std::regex(partial + "([^\"]*)\"/>"))) << svg.substr(0, 3000);
    const std::vector<Rectangle> runs = rectanglesOf(path[1]);
    ASSERT_EQ(2u, runs.size()) << path[1];
    // The order of the blocks within the path is left open, so the one further left is taken as
    // the south-western.
    const bool southWestFirst = runs[0].x < runs[1].x;
    const Rectangle& southWest = runs[southWestFirst ? 0 : 1];
    const Rectangle& northEast = runs[southWestFirst ? 1 : 0];
    // The block must touch the grid's left and bottom edges, and the other one its top and right
    // edges. Blocks that start counting from the wrong side would miss them.
    EXPECT_DOUBLE_EQ(left, southWest.x);
    EXPECT_DOUBLE_EQ(bottom, southWest.y + southWest.height);
    EXPECT_DOUBLE_EQ(top, northEast.y);
    EXPECT_DOUBLE_EQ(right, northEast.x + northEast.width);
}

TEST(SvgReport, NamesAreWrittenAsXmlText)
{
    SvgReport::Picture picture = oneLevel(1, 1, [](int, int) { return TileCategory::missing; });
    picture.database = "a<b>&\"c\"";
    picture.datasets[0].name = "d'\x01";
    // 0xff occurs nowhere in UTF-8, while 0xc3 0xa9 is one valid character, so a single name shows
    // both treatments.
    picture.datasets[0].levels[0].name = "L\xff\xc3\xa9";
    const std::string svg = svgOf(picture);
    EXPECT_NE(std::string::npos, svg.find(">a&lt;b&gt;&amp;&quot;c&quot;: 1 tiles"));
    EXPECT_NE(std::string::npos, svg.find("data-dataset=\"d&apos;\\u0001\""));
    // A byte that is not UTF-8 is escaped, a character of UTF-8 kept.
    EXPECT_NE(std::string::npos, svg.find("level 3 (L\\xff\xc3\xa9)"));
    // Newlines are left out because the writer breaks its own lines with them; tabs and carriage
    // returns are not expected either.
    for (char c = 1; c < 0x20; ++c) {
        if (c != '\n') {
            EXPECT_EQ(std::string::npos, svg.find(c)) << static_cast<int>(c);
        }
    }
    EXPECT_EQ(std::string::npos, svg.find('\xff'));
}

TEST(SvgReport, LevelWithoutTilesHasItsLabelOnly)
{
    const std::string svg = svgOf(oneLevel(0, 0, [](int, int) { return TileCategory::present; }));
    EXPECT_NE(std::string::npos, svg.find("level 3 (L03): 0 x 0 tiles, 0 found, 0 missing</text>"));
    // Without columns and rows there is no grid to put a frame around, but the label and the end
    // of the document must still be written.
    EXPECT_EQ(std::string::npos, svg.find("class=\"frame\""));
    EXPECT_NE(std::string::npos, svg.find("</svg>\n"));
}

TEST(SvgReport, HoleAndOrphanMarksAreSixPixelsAtAnyScale)
{
    // Holes and orphans along every edge of a level and inside it, tile by
    // tile and in blocks, with blocks cut short at the north and east.
    const struct {
        // The sizes run from levels drawn tile by tile to 32768 x 16384 tiles. 4000 is no power of
        // two, so its last blocks can be cut short.
        int columns;
        int rows;
    } cases[] = {{8, 4}, {64, 64}, {100, 20}, {512, 512}, {4000, 4000}, {1 << 15, 1 << 14}};
    const double kMin = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        const int columns = c.columns;
        const int rows = c.rows;
        const std::string svg = svgOf(oneLevel(columns, rows, [columns, rows](int column, int row) {
            // Every fifth edge tile is marked, by the parity of its row: in 64 x 64 tiles, (0, 0)
            // and (5, 0) are holes and (0, 5) is an orphan. The hole in the middle tests a mark
            // away from the edges, and the western third is missing so that marks lie on different
            // fills.
            const bool edge = column == 0 || row == 0 || column == columns - 1 || row == rows - 1;
            if (edge && (column + row) % 5 == 0)
                return row % 2 == 0 ? TileCategory::hole : TileCategory::orphan;
            if (column == columns / 2 && row == rows / 2)
                return TileCategory::hole;
            return column < columns / 3 ? TileCategory::missing : TileCategory::present;
        }));
        const Rectangle grid = gridOf(svg);
        ASSERT_GT(grid.width, 0);
        // The slack of 0.01 allows a mark to end on the grid's edge without failing on a small
        // difference in the decimals.
        auto inGrid = [&](double x, double y, double width, double height) {
            return x >= grid.x - 0.01 && y >= grid.y - 0.01 && x + width <= grid.x + grid.width + 0.01 &&
                   y + height <= grid.y + grid.height + 0.01;
        };

        // The level's marks, not the legend's.
        const std::string level = svg.substr(svg.find("data-level=\"3\""));
        for (const char* marks : {"holes", "orphans"}) {
            SCOPED_TRACE(marks);
            std::smatch match;
            // Finding no such path is allowed for holes only, in a level drawn tile by tile;
            // orphans must have their path at each size.
            if (!std::regex_search(level, match, std::regex("<path [^>]*class=\"" + std::string(marks) +
                                                            "\" [^>]*d=\"([^\"]*)\""))) {
                // Tile by tile, a hole is its tile.
                EXPECT_STREQ("holes", marks);
                const std::regex hole(
                    "<rect class=\"tile missing hole\" x=\"[0-9.]+\" y=\"[0-9.]+\" width=\"([0-9]+)\"");
                const std::vector<std::smatch> tiles = matchesOf(svg, hole);
                // The search must find something, or the loop over the widths would pass without a
                // check.
                ASSERT_FALSE(tiles.empty());
                for (const std::smatch& tile : tiles)
                    EXPECT_GE(std::stod(tile[1]), kMin);
                // `match` holds no path here, so the triangles below are skipped.
                continue;
            }
            // Right triangles: "M x y" or "m dx dy" to the right angle, then
            // "h s l -s s z" (legs right and down) or "h -s l s -s z".
            const std::string d = match[1];
            // Group 5 is the length of a leg, and the two \5 make both legs equal; groups 4, 6 and
            // 7 are the signs. "M10 20h6l-6 6z" has its right angle at (10, 20) and legs to (16,
            // 20) and (10, 26); "M10 20h-6l6 -6z" has them to (4, 20) and (10, 14).
            const std::regex triangle("([Mm])(-?[0-9.]+) (-?[0-9.]+)h(-?)([0-9.]+)l(-?)\\5 (-?)\\5z");
            double x = 0;
            double y = 0;
            std::size_t end = 0;
            for (std::sregex_iterator it(d.begin(), d.end(), triangle), last; it != last; ++it) {
                EXPECT_EQ(end, static_cast<std::size_t>(it->position())) << d;
                end = static_cast<std::size_t>(it->position() + it->length());
                const bool relative = (*it)[1] == "m";
                // As with the rectangles, "z" returns to the right angle, so a relative move
                // counts from the previous one.
                x = (relative ? x : 0) + std::stod((*it)[2]);
                y = (relative ? y : 0) + std::stod((*it)[3]);
                const double side = std::stod((*it)[5]);
                const bool upLeft = (*it)[4] == "-";
                // The slanted side runs back against the first leg and on in the direction of the
                // second. Other signs would give a shape that is no right triangle at this corner.
                EXPECT_NE(upLeft, (*it)[6] == "-");
                EXPECT_EQ(upLeft, (*it)[7] == "-");
                EXPECT_GE(side, kMin);
                // The box around the mark extends left and up from the right angle, or right and
                // down, and must lie within the grid in both cases.
                EXPECT_TRUE(upLeft ? inGrid(x - side, y - side, side, side) : inGrid(x, y, side, side))
                    << x << ", " << y;
            }
            // An empty path would pass the comparison with its own size, so at least one triangle
            // is required.
            EXPECT_GT(end, 0u);
            EXPECT_EQ(d.size(), end) << d;
        }
    }
}

TEST(SvgReport, CroppedLevelKeepsTheGridsNumbersAndCounts)
{
    // In blocks the first column and row are rounded down to a block edge: 1001 to 1000 and 333 to
    // 328, both multiples of 8. A range that misses the level, such as columns from 40 on in a
    // level of 30, crops nothing, so its numbers start at 0.
    const struct {
        const char* name;
        int columns;
        int rows;
        tiles::TileRange drawn;
        // The first column and row drawn: blocks start at a block edge.
        int firstColumn;
        int firstRow;
    } cases[] = {
        {"tile by tile", 40, 20, {13, 29, 5, 9}, 13, 5},
        {"in blocks", 8192, 4096, {1001, 1700, 333, 900}, 1000, 328},
        {"the whole level", 30, 10, tiles::TileRange::unlimited(), 0, 0},
        {"nothing in the level", 30, 10, {40, 50, 0, 5}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tiles::TileRange drawn = c.drawn;
        // The function calls tiles beyond the range outside the data, so the range given to the
        // level and the categories agree, and the count of outside tiles can be worked out from
        // the range.
        SvgReport::Picture picture = oneLevel(c.columns, c.rows, [drawn](int column, int row) {
            if (!drawn.contains(column, row))
                return TileCategory::outsideData;
            return (column + row) % 7 == 0 ? TileCategory::missing : TileCategory::present;
        });
        picture.datasets[0].levels[0].drawn = drawn;
        const std::string svg = svgOf(picture);
        // The cropped cases are the two with a first column above 0; a further case cropped in its
        // rows alone would not be recognised.
        const bool cropped = c.firstColumn > 0;
        // The counts are the whole level's.
        EXPECT_NE(std::string::npos, svg.find(": " + std::to_string(c.columns) + " x " + std::to_string(c.rows) +
                                              " tiles, "));
        std::smatch counts;
        // The part on outside tiles is optional, as it is absent when there are none. Its number
        // is group 3, since group 2 is the whole part.
        ASSERT_TRUE(std::regex_search(svg, counts, std::regex("<title>db: ([0-9]+) tiles, [0-9]+ found, [0-9]+ missing"
                                                              "(, ([0-9]+) outside the data extent)?</title>")));
        // The total ignores the crop: 40 x 20 gives 800 tiles although fewer are drawn.
        EXPECT_EQ(std::to_string(static_cast<long long>(c.columns) * c.rows), counts[1].str());
        if (cropped) {
            // The tiles left after taking away the drawn range are the ones reported as outside;
            // if that part were absent, group 3 would be empty and the comparison would fail.
            EXPECT_EQ(std::to_string(static_cast<long long>(c.columns) * c.rows - drawn.count()), counts[3].str());
        }
        EXPECT_EQ(cropped, svg.find("; drawn: columns ") != std::string::npos);
        // The first column and row are numbered as the grid's.
        EXPECT_NE(std::string::npos, svg.find("text-anchor=\"middle\">" + std::to_string(c.firstColumn) + "</text>"));
        EXPECT_NE(std::string::npos, svg.find("text-anchor=\"end\">" + std::to_string(c.firstRow) + "</text>"));
        // Only the cropped level drawn tile by tile has single tiles to look at; the one in blocks
        // skips this.
        if (cropped && svg.find("class=\"tile ") != std::string::npos) {
            EXPECT_EQ(std::string::npos, svg.find("tile outside")) << "only the tiles drawn";
            EXPECT_NE(std::string::npos, svg.find("data-column=\"" + std::to_string(c.firstColumn) + "\" data-row=\"" +
                                                  std::to_string(c.firstRow) + "\""));
        }
    }
}

namespace {

// Strays are no tiles: the level's label and the legend count them, or the
// legend says why they were not counted.
TEST(SvgReport, StraysAreCountedInTheLabelAndTheLegend)
{
    // The same picture is drawn with three values of `strays`: 3 is shown in the label and the
    // legend, 0 is not mentioned, and -1 means not counted.
    SvgReport::Picture picture = oneLevel(2, 1, [](int, int) { return TileCategory::present; });
    picture.datasets[0].levels[0].strays = 3;
    const std::string counted = svgOf(picture);
    EXPECT_NE(std::string::npos, counted.find("2 found, 0 missing, 3 strays<"));
    EXPECT_NE(std::string::npos, counted.find(">3 strays (files that no tile names, in the folders read; not "
                                              "drawn)<"));
    picture.datasets[0].levels[0].strays = 0;
    EXPECT_EQ(std::string::npos, svgOf(picture).find("stray"));
    // The reason belongs to the picture and not to the level, so it is set beside the -1.
    picture.datasets[0].levels[0].strays = -1;
    picture.straysNotCounted = "--method stat answers by status queries and reads no directory";
    const std::string notCounted = svgOf(picture);
    EXPECT_NE(std::string::npos, notCounted.find(">strays not counted: --method stat answers by status queries and "
                                                 "reads no directory<"));
    // The one match is the legend's line, so the level's label says nothing of strays that were
    // not counted.
    EXPECT_EQ(1u, matchesOf(notCounted, std::regex("stray")).size());
}

}  // namespace
