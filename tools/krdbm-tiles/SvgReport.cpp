/*
 * Draws a picture of which tiles were found as one SVG document. write() first plans a scale for
 * all levels together, then counts each level's tiles per block, because the title, the legend and
 * the picture's width need the totals before any level is drawn. Levels with a tile-by-tile layout
 * get one rectangle per tile, others coloured blocks with marks for holes, orphans and
 * inaccessible tiles. Everything is drawn into a body in memory from top to bottom, each part
 * moving `y` down, and the head with the final height is written last.
 */
#include "SvgReport.h"
#include "BlockCounts.h"
#include "SvgLayout.h"
#include "SvgLegend.h"
#include "SvgPath.h"
#include "SvgStyle.h"
#include "SvgText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace tiles {

namespace {

const int kMargin = SvgLayout::kMargin;
const int kLineHeight = SvgLayout::kLineHeight;
const int kMinWidth = 560;
// Rough widths of the fonts used, for spacing labels without measuring.
const double kAxisDigitWidth = 6.5;
const double kLegendCharWidth = SvgLayout::kLegendCharWidth;
const double kTitleCharWidth = 10.0;
// Room for everything but the document's head and end: under 5 MB.
const std::size_t kMaxBodyBytes = 4800000;

using Counts = BlockCounts::Counts;
using svgtext::escaped;
using svgtext::px;
using svgtext::text;

long long countOf(const Counts& counts, TileCategory category)
{
    return BlockCounts::countOf(counts, category);
}

long long sumOf(const Counts& counts)
{
    long long sum = 0;
    for (long long count : counts)
        sum += count;
    return sum;
}

// An orphan has a file too, so it counts as found here.
long long foundOf(const Counts& counts)
{
    return countOf(counts, TileCategory::present) + countOf(counts, TileCategory::orphan);
}

// Tiles where a file is expected but none was found, or none could be read.
long long missingOf(const Counts& counts)
{
    // Wider than the "missing" figure of countsLabel(), which lists inaccessible tiles separately.
    // drawBlocks() uses this sum for a block's colour.
    return countOf(counts, TileCategory::missing) + countOf(counts, TileCategory::hole) +
           countOf(counts, TileCategory::notAccessible);
}

int digitsOf(long long value)
{
    // Starts at 1 so that 0 has a digit; 1199 is divided down to 119, 11 and 1, giving 4. A
    // negative value also gives 1.
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

// One level with what it needs to be drawn.
struct LevelDrawing {
    // Both pointers refer into the Picture passed to write(), which must stay alive and unchanged
    // while the drawings are in use.
    const SvgReport::Dataset* dataset;
    const SvgReport::Level* level;
    // Empty until the layouts of all levels are planned; the counts come after that because they
    // depend on the layout's block side.
    SvgLevelLayout layout;
    std::unique_ptr<BlockCounts> counts;

    // A fraction when a block holds more tiles along its side than it has pixels: a cell of 4 for
    // 8 tiles gives 0.5. For a single-tile block it is the cell itself.
    double tilePixels() const { return static_cast<double>(layout.cell) / static_cast<double>(layout.blockSide); }
    double gridWidth() const { return level->columns * tilePixels(); }
    double gridHeight() const { return level->rows * tilePixels(); }
};

// "F found (P orphans), M missing (H holes), A not accessible, O outside
// the data extent", each part but "found" and "missing" there when it
// counts any tile.
std::string countsLabel(const Counts& counts)
{
    std::ostringstream label;
    const long long orphans = countOf(counts, TileCategory::orphan);
    const long long holes = countOf(counts, TileCategory::hole);
    label << foundOf(counts) << " found";
    if (orphans > 0)
        label << " (" << orphans << (orphans == 1 ? " orphan)" : " orphans)");
    // Holes are part of the missing figure and only broken out in the brackets: 3 missing tiles
    // and 2 holes read "5 missing (2 holes)".
    label << ", " << countOf(counts, TileCategory::missing) + holes << " missing";
    if (holes > 0)
        label << " (" << holes << (holes == 1 ? " hole)" : " holes)");
    const long long notAccessible = countOf(counts, TileCategory::notAccessible);
    if (notAccessible > 0)
        label << ", " << notAccessible << " not accessible";
    const long long outside = countOf(counts, TileCategory::outsideData);
    if (outside > 0)
        label << ", " << outside << " outside the data extent";
    return label.str();
}

std::string levelLabel(const LevelDrawing& drawing)
{
    const SvgReport::Level& level = *drawing.level;
    std::ostringstream label;
    label << "level " << level.level;
    if (!level.name.empty())
        label << " (" << level.name << ")";
    label << ": " << level.columns << " x " << level.rows << " tiles, " << countsLabel(drawing.counts->total());
    return label.str();
}

std::string scaleLabel(const SvgLevelLayout& layout)
{
    if (layout.tileByTile)
        return "scale: 1 square = 1 tile";
    return "scale: 1 block = " + std::to_string(layout.blockSide) + " x " + std::to_string(layout.blockSide) +
           (layout.blockSide == 1 ? " tile" : " tiles");
}

// The smallest step of `base` times a power of two (in blocks) or of
// 1, 2, 5 times a power of ten (tile by tile) at least `minPixels` apart.
long long tickStep(const SvgLevelLayout& layout, double minPixels)
{
    // Steps are whole blocks, so a tick falls on a block edge. With a cell of 4 pixels, 8 tiles
    // per block and 14 pixels wanted, the blocks go 1, 2, 4 (16 pixels), which makes 32 tiles. The
    // cell must be positive or the loop would not end.
    if (!layout.tileByTile) {
        long long blocks = 1;
        while (blocks * layout.cell < minPixels)
            blocks *= 2;
        return blocks * layout.blockSide;
    }
    // Tries 1, 2, 5, 10, 20, 50 and so on. With 10 pixels per tile and 14 wanted, 1 gives 10
    // pixels and fails, 2 gives 20 and is the step.
    for (long long power = 1;; power *= 10) {
        for (long long factor : {1, 2, 5}) {
            if (factor * power * layout.cell >= minPixels)
                return factor * power;
        }
    }
}

// Tiles from one numbered column, and row, to the next.
long long columnStepOf(const LevelDrawing& drawing)
{
    // Column numbers stand side by side, so the step makes room for the widest one and a gap: the
    // last of 1200 columns is 1199, which needs 4 * 6.5 + 8 = 34 pixels.
    return tickStep(drawing.layout, digitsOf(drawing.level->columns - 1) * kAxisDigitWidth + 8);
}

long long rowStepOf(const LevelDrawing& drawing)
{
    // Row numbers are stacked, so the height of a line of text sets the distance, however many
    // digits they have.
    return tickStep(drawing.layout, 14);
}

// Column numbers under the grid, row numbers left of it. Tile by tile a
// number stands under its tile's middle; in blocks a tick marks the edge
// where the numbered tile starts.
void drawAxes(std::ostream& out, const LevelDrawing& drawing, double gridX, double gridBottom)
{
    const SvgReport::Level& level = *drawing.level;
    const SvgLevelLayout& layout = drawing.layout;
    const double tile = drawing.tilePixels();
    // Half a tile tile by tile, nothing in blocks: at 10 pixels per tile, column 3 is numbered 35
    // pixels from gridX. In blocks one tile can be under a pixel wide, so the edge stands for it.
    const double middle = layout.tileByTile ? tile / 2 : 0;
    // The ticks are gathered into a single path, written after the numbers, instead of one element
    // each.
    std::ostringstream ticks;

    const long long columnStep = columnStepOf(drawing);
    for (long long column = 0; column < level.columns; column += columnStep) {
        const double x = gridX + column * tile + middle;
        ticks << "M" << px(x) << ' ' << px(gridBottom) << "v3";
        text(out, x, gridBottom + 14, std::to_string(column), "class=\"axis\" text-anchor=\"middle\"");
    }
    const long long rowStep = rowStepOf(drawing);
    for (long long row = 0; row < level.rows; row += rowStep) {
        // Rows count up from the south edge while SVG's y grows downwards, hence the subtraction
        // from the bottom.
        const double y = gridBottom - row * tile - middle;
        ticks << "M" << px(gridX) << ' ' << px(y) << "h-3";
        // A text's y is its baseline, so it is moved down by 4 pixels to stand level with its
        // tick.
        text(out, gridX - 5, y + 4, std::to_string(row), "class=\"axis\" text-anchor=\"end\"");
    }
    text(out, gridX - 9, gridBottom + 14, "col", "class=\"axis caption\" text-anchor=\"end\"");
    out << "  <path class=\"ticks\" d=\"" << ticks.str() << "\" stroke=\"" << SvgStyle::kGridLine
        << "\" fill=\"none\"/>\n";
}

// Writes a rectangle per tile with its dataset, level, column and row as data attributes, and a
// title that viewers can show as a tooltip. Used only for layouts with one tile per block, as it
// looks up the counts by tile and places tiles by the cell size.
void drawTiles(std::ostream& out, const LevelDrawing& drawing, double gridX, double gridTop)
{
    const SvgReport::Level& level = *drawing.level;
    // Escaped once here because the name goes into an attribute and a title of each tile.
    const std::string dataset = escaped(drawing.dataset->name);
    const int cell = drawing.layout.cell;
    out << "  <g class=\"grid\" data-dataset=\"" << dataset << "\" data-level=\"" << level.level << "\">\n";
    SvgPath hatch;
    for (int row = 0; row < level.rows; ++row) {
        for (int column = 0; column < level.columns; ++column) {
            // Blocks of one tile: the one category counted is the tile's.
            const Counts& counts = drawing.counts->at(column, row);
            // One count is 1 and the others are 0, so the position of the largest is the category.
            // This needs Counts to be indexed by the values of TileCategory.
            const auto category = static_cast<TileCategory>(
                std::max_element(counts.begin(), counts.end()) - counts.begin());
            const SvgStyle::Category& style = SvgStyle::of(category);
            // Row 0 belongs at the bottom: in a grid of 4 rows of 10 pixels it starts 30 pixels
            // below gridTop, and row 3 at gridTop itself.
            out << "    <rect class=\"tile " << style.classes << "\" x=\"" << px(gridX + column * cell) << "\" y=\""
                << px(gridTop + (level.rows - 1 - row) * cell) << "\" width=\"" << cell << "\" height=\"" << cell
                << "\" fill=\"" << style.fill << "\" data-dataset=\""
                << dataset << "\" data-level=\"" << level.level << "\" data-column=\"" << column
                << "\" data-row=\"" << row << "\"><title>" << dataset << " level " << level.level << " tile ("
                << column << ", " << row << "): " << style.legend << "</title></rect>\n";
            if (category == TileCategory::outsideData) {
                hatch.rectangle(gridX + column * cell, gridTop + (level.rows - 1 - row) * cell, cell, cell);
            }
        }
    }
    // One hatch over all tiles outside the data extent: renderers are slow
    // to fill many shapes with a pattern each.
    if (!hatch.empty()) {
        // The hatch lies on top of the tiles; without pointer-events="none" it would catch the
        // pointer and hide the titles beneath it.
        out << "    <path class=\"outside-hatch\" fill=\"" << SvgStyle::kOutsideHatch
            << "\" pointer-events=\"none\" d=\"" << hatch.str() << "\"/>\n";
    }
    out << "  </g>\n";
}

// Blocks of one colour are drawn as one path, neighbours in a row joined,
// so the file grows with the blocks' outline rather than their number and
// no seams show between them.
void drawBlocks(std::ostream& out, const LevelDrawing& drawing, double gridX, double gridBottom)
{
    const SvgReport::Level& level = *drawing.level;
    const BlockCounts& counts = *drawing.counts;
    const long long side = counts.side();
    const double tile = drawing.tilePixels();
    const int cell = drawing.layout.cell;
    // The share steps, then blocks wholly outside the data extent.
    const int kOutside = SvgStyle::kNumShareSteps;
    // One path per share step, with the last index, kOutside, for the hatch. A kind is therefore
    // also an index into this array.
    std::array<SvgPath, SvgStyle::kNumShareSteps + 1> fills;
    SvgPath holes;
    SvgPath orphans;
    SvgPath notAccessible;
    // Large enough to see, with a border of the block's colour around it.
    const double marker = std::max(1.0, std::min<double>(std::round(cell * 0.5), std::max(3, cell - 2)));
    // A sixth of the cell, but never under one pixel: a cell of 12 gives a ring of 2.
    const double ringWidth = std::max(1.0, std::round(cell / 6.0));

    // Cut off at the level's edge, since the last block may be only partly filled. With 100
    // columns and blocks of 8, the block starting at column 96 would end at 104 but is drawn to
    // 100. rowY does the same for the rows.
    auto columnX = [&](long long column) { return gridX + std::min<long long>(column, level.columns) * tile; };
    auto rowY = [&](long long row) { return gridBottom - std::min<long long>(row, level.rows) * tile; };
    for (int blockRow = 0; blockRow < counts.blockRows(); ++blockRow) {
        // The higher row number is nearer the top of the picture, so the block's top comes from
        // the row after it.
        const double top = rowY((blockRow + 1) * side);
        const double bottom = rowY(blockRow * side);
        int runStart = 0;
        int runKind = -1;
        // Goes one step past the last block: that step has kind -1, which differs from any block's
        // and so closes the row's last run.
        for (int blockColumn = 0; blockColumn <= counts.blockColumns(); ++blockColumn) {
            int kind = -1;
            if (blockColumn < counts.blockColumns()) {
                const Counts& block = counts.at(blockColumn, blockRow);
                const long long missing = missingOf(block);
                const long long expected = missing + foundOf(block);
                // Tiles outside the data extent are left out of `expected`, so they do not dilute
                // the share. A block with nothing expected takes the hatch and never reaches
                // shareStep() with a zero divisor.
                kind = expected == 0 ? kOutside : SvgStyle::shareStep(missing, expected);
                const double left = columnX(blockColumn * side);
                const double right = columnX((blockColumn + 1) * side);
                if (countOf(block, TileCategory::hole) > 0) {
                    // The square is centred and shrinks with a block cut off at the level's edge,
                    // so it does not spill into the next one.
                    const double size = std::min({marker, right - left, bottom - top});
                    holes.rectangle((left + right - size) / 2, (top + bottom - size) / 2, size, size);
                }
                if (countOf(block, TileCategory::orphan) > 0) {
                    // A triangle in the block's north-west corner.
                    const double size = std::min({marker, right - left, bottom - top});
                    orphans.cornerTriangle(left, top, size);
                }
                if (countOf(block, TileCategory::notAccessible) > 0) {
                    // A stroke is centred on its outline, so the rectangle is drawn in by half the
                    // ring's width and the ring's outer edge meets the block's edge.
                    const double inset = ringWidth / 2;
                    notAccessible.rectangle(left + inset, top + inset, right - left - ringWidth,
                                            bottom - top - ringWidth);
                }
            }
            // A run of equal kinds is extended by doing nothing. For the kinds 0, 0, 2 the third
            // block closes a rectangle two blocks wide, and the step past the end closes one of a
            // single block.
            if (kind == runKind)
                continue;
            // The row starts with kind -1, so there is no run to close at its first block.
            if (runKind >= 0) {
                const double runLeft = columnX(runStart * side);
                fills[static_cast<std::size_t>(runKind)].rectangle(
                    runLeft, top, columnX(static_cast<long long>(blockColumn) * side) - runLeft, bottom - top);
            }
            runStart = blockColumn;
            runKind = kind;
        }
    }

    out << "  <g class=\"blocks\" data-dataset=\"" << escaped(drawing.dataset->name) << "\" data-level=\""
        << level.level << "\" data-block-side=\"" << side << "\">\n"
        << "    <title>" << escaped(drawing.dataset->name) << " level " << level.level << ": "
        << escaped(scaleLabel(drawing.layout)) << "</title>\n";
    // Later elements cover earlier ones in SVG, so the fills go first and the marks on top of
    // them. Kinds without blocks write nothing.
    for (int kind = 0; kind <= kOutside; ++kind) {
        const SvgPath& path = fills[static_cast<std::size_t>(kind)];
        if (path.empty())
            continue;
        const char* fill = kind == kOutside ? SvgStyle::kOutsideHatch : SvgStyle::shareFill(kind);
        out << "    <path class=\"share-" << (kind == kOutside ? std::string("outside") : std::to_string(kind))
            << "\" fill=\"" << fill << "\" d=\"" << path.str() << "\"/>\n";
    }
    if (!holes.empty())
        out << "    <path class=\"holes\" fill=\"" << SvgStyle::kHoleMarker << "\" d=\"" << holes.str() << "\"/>\n";
    if (!orphans.empty())
        out << "    <path class=\"orphans\" fill=\"" << SvgStyle::kOrphanMarker << "\" d=\"" << orphans.str() << "\"/>\n";
    if (!notAccessible.empty())
        out << "    <path class=\"not-accessible\" fill=\"none\" stroke=\"" << SvgStyle::kNotAccessibleMarker
            << "\" stroke-width=\"" << px(ringWidth) << "\" d=\"" << notAccessible.str() << "\"/>\n";
    out << "  </g>\n";
}

// Draws one level at `top`; returns the height used.
int drawLevel(std::ostream& out, const LevelDrawing& drawing, double gridX, int top)
{
    text(out, gridX, top + 14, levelLabel(drawing), "class=\"level\"");
    text(out, gridX, top + 30, scaleLabel(drawing.layout), "class=\"scale\"");
    // The first 38 pixels hold the level's label and its scale, whose baselines are at 14 and 30.
    const double gridTop = top + 38;
    // A level without tiles gets its two lines of text and no grid; the frame and the axes below
    // need at least one column and row.
    if (drawing.level->columns <= 0 || drawing.level->rows <= 0)
        return 38 + kMargin;
    // Rounded up so that the next level starts on a whole pixel. Blocks and axes are placed
    // upwards from gridBottom, so in blocks the leftover fraction lies above the frame, which is
    // why the frame's top is measured from the bottom too.
    const double height = std::ceil(drawing.gridHeight());
    const double gridBottom = gridTop + height;
    text(out, gridX - 9, top + 30, "row", "class=\"axis caption\" text-anchor=\"end\"");
    if (drawing.layout.tileByTile)
        drawTiles(out, drawing, gridX, gridTop);
    else
        drawBlocks(out, drawing, gridX, gridBottom);
    out << "  <rect class=\"frame\" x=\"" << px(gridX - 0.5) << "\" y=\"" << px(gridBottom - drawing.gridHeight() - 0.5)
        << "\" width=\"" << px(drawing.gridWidth() + 1) << "\" height=\"" << px(drawing.gridHeight() + 1)
        << "\" fill=\"none\" stroke=\"" << SvgStyle::kGridLine << "\" stroke-width=\"1\"/>\n";
    drawAxes(out, drawing, gridX, gridBottom);
    // The header, the grid, 16 pixels for the column numbers and the margin before the next level.
    return static_cast<int>(38 + height + 16 + kMargin);
}

// The most bytes drawLevel() writes for a level: its texts, each number
// along its axes, and each tile or block with every mark.
std::size_t mostBytesOf(const LevelDrawing& drawing)
{
    const SvgReport::Level& level = *drawing.level;
    // A fixed allowance for the labels and wrappers plus several copies of the names, which can be
    // long.
    const std::size_t texts = 1000 + 4 * (drawing.dataset->name.size() + level.name.size());
    // The 2 stands for the zero on each axis: 100 columns in steps of 20 are numbered 0, 20, 40,
    // 60 and 80, that is 99 / 20 = 4 and one more. An empty level has no axes, and asking for its
    // steps is avoided.
    const std::size_t numbers =
        level.columns <= 0 || level.rows <= 0
            ? 0
            : static_cast<std::size_t>((level.columns - 1) / columnStepOf(drawing) + (level.rows - 1) / rowStepOf(drawing) + 2);
    const BlockCounts& counts = *drawing.counts;
    const std::size_t blocks =
        static_cast<std::size_t>(counts.blockColumns()) * static_cast<std::size_t>(counts.blockRows());
    // A tile is an element of its own that names the dataset twice, while a block adds only pieces
    // to shared paths.
    const std::size_t perBlock = drawing.layout.tileByTile ? 300 + 2 * drawing.dataset->name.size() : 120;
    return texts + 90 * numbers + blocks * perBlock;
}

}  // namespace

// Nothing reaches `out` before the body is complete. The `drawings`, `sizes` and `layouts` vectors
// run in parallel, in the order of the datasets and their levels, and the drawing loop relies on
// that same order.
void SvgReport::write(std::ostream& out, const Picture& picture)
{
    std::vector<LevelDrawing> drawings;
    std::vector<SvgLayout::Size> sizes;
    for (const Dataset& dataset : picture.datasets) {
        for (const Level& level : dataset.levels) {
            drawings.push_back({&dataset, &level, {}, nullptr});
            // A negative size becomes 0, so an invalid level is planned and counted as an empty
            // one.
            sizes.push_back({std::max(0, level.columns), std::max(0, level.rows)});
        }
    }
    // Planned in a single call because the scale of one level can depend on what the others need.
    const std::vector<SvgLevelLayout> layouts = SvgLayout::plan(sizes);
    SvgLegend::Uses counts;
    double widest = 0;
    int widestRow = 1;
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        LevelDrawing& drawing = drawings[i];
        drawing.layout = layouts[i];
        drawing.counts.reset(
            new BlockCounts(sizes[i].columns, sizes[i].rows, drawing.layout.blockSide, drawing.level->categoryAt));
        const Counts& total = drawing.counts->total();
        for (std::size_t c = 0; c < total.size(); ++c) {
            counts.tiles[c] += total[c];
            // Counted apart because the legend explains the block marks only for what lies in
            // levels drawn in blocks.
            if (!drawing.layout.tileByTile)
                counts.inBlocks[c] += total[c];
        }
        counts.anyBlocks = counts.anyBlocks || !drawing.layout.tileByTile;
        widest = std::max(widest, drawing.gridWidth());
        // Starts from 1, so the largest row number is at least 0. It sets a common left edge for
        // all grids, wide enough for the longest row number.
        widestRow = std::max(widestRow, sizes[i].rows);
    }

    // Row numbers and the "row" and "col" captions fit left of the grids.
    const double gridX = kMargin + std::max(28.0, digitsOf(widestRow - 1) * kAxisDigitWidth + 10);
    const std::string title =
        picture.database + ": " + std::to_string(sumOf(counts.tiles)) + " tiles, " + countsLabel(counts.tiles);
    // Text cannot be measured here, so its width is estimated from the number of bytes and an
    // assumed width per character.
    double widestText = kMargin + title.size() * kTitleCharWidth;
    for (const LevelDrawing& drawing : drawings)
        widestText = std::max(widestText, gridX + levelLabel(drawing).size() * kLegendCharWidth);
    // The widest of a fixed minimum, the grids and the texts; the legend then wraps within this
    // width.
    const int width = std::max({kMinWidth, static_cast<int>(std::ceil(gridX + widest)) + 2 * kMargin,
                                static_cast<int>(std::ceil(widestText)) + kMargin});

    // The height is known once everything is drawn.
    std::ostringstream body;
    // `y` is the top of the next free space from here on, and after the last part it becomes the
    // height of the picture.
    int y = kMargin;
    text(body, kMargin, y + 16, title, "class=\"title\"");
    y += kLineHeight + 8;
    y = SvgLegend::write(body, counts, width, y + 12);
    // The layout keeps the tiles and blocks of any pyramid small; only a
    // record of thousands of levels could fill the picture with their
    // labels and axes. Then the levels that do not fit are counted instead.
    std::size_t next = 0;
    std::size_t levelsLeftOut = 0;
    for (const Dataset& dataset : picture.datasets) {
        bool headed = false;
        for (std::size_t i = 0; i < dataset.levels.size(); ++i) {
            // Advances for each level, drawn or not, so that `next` keeps step with the order in
            // which the drawings were made.
            const LevelDrawing& drawing = drawings[next++];
            // Once one level is left out the later ones are too, even if a small one would fit, so
            // the picture ends at a clear point and the count covers the rest. The size is
            // estimated before drawing, as the body cannot be taken back.
            if (levelsLeftOut > 0 || static_cast<std::size_t>(body.tellp()) + mostBytesOf(drawing) > kMaxBodyBytes) {
                ++levelsLeftOut;
                continue;
            }
            // Written with the first level that is drawn, so a dataset without levels, or with
            // none that fit, leaves no bare heading.
            if (!headed) {
                std::string heading = "dataset " + dataset.name;
                if (!dataset.title.empty())
                    heading += ": " + dataset.title;
                text(body, kMargin, y + 16, heading, "class=\"dataset\"");
                y += kLineHeight + 6;
                headed = true;
            }
            y += drawLevel(body, drawing, gridX, y);
        }
    }
    // The note takes up space of its own, so it is added before the height is written into the
    // head.
    if (levelsLeftOut > 0) {
        text(body, kMargin, y + 16,
             std::to_string(levelsLeftOut) + " more levels are not drawn: the picture is full; choose fewer with "
             "--dataset or --levels", "class=\"dataset\"");
        y += kLineHeight + kMargin;
    }

    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << y << "\" viewBox=\"0 0 "
        << width << ' ' << y << "\">\n"
        << "  <title>" << escaped(title) << "</title>\n"
        << "  <style>text { font-family: sans-serif; fill: #212121; } .title { font-size: 16px; font-weight: bold; }"
           " .dataset { font-size: 15px; font-weight: bold; } .level, .legend { font-size: 13px; }"
           " .scale { font-size: 12px; fill: #555555; } .axis { font-size: 11px; fill: #555555; }"
           " .caption { font-style: italic; } .grid rect { stroke: #ffffff; stroke-width: 1px; }</style>\n";
    // Definitions are needed only when something uses the hatch, and both the hatched tiles and
    // the hatched blocks require tiles outside the data extent.
    if (countOf(counts.tiles, TileCategory::outsideData) > 0)
        SvgStyle::writeDefs(out);
    // The white background comes before the body, or it would cover the drawing.
    out << "  <rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n" << body.str() << "</svg>\n";
}

}  // namespace tiles
