#include "svg/SvgReport.h"
#include "svg/BlockCounts.h"
#include "svg/SvgLayout.h"
#include "svg/SvgLegend.h"
#include "svg/SvgMarks.h"
#include "svg/SvgPath.h"
#include "svg/SvgStyle.h"
#include "svg/SvgText.h"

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

long long foundOf(const Counts& counts)
{
    return countOf(counts, TileCategory::present) + countOf(counts, TileCategory::orphan);
}

// Tiles where a file is expected but none was found, or none could be read.
long long missingOf(const Counts& counts)
{
    return countOf(counts, TileCategory::missing) + countOf(counts, TileCategory::hole) +
           countOf(counts, TileCategory::notAccessible);
}

int digitsOf(long long value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

// One level with what it needs to be drawn.
struct LevelDrawing {
    const SvgReport::Dataset* dataset;
    const SvgReport::Level* level;
    SvgLevelLayout layout;
    // The tiles drawn, and their counts in tiles or blocks.
    TileRange window;
    std::unique_ptr<BlockCounts> counts;
    // Of the whole level.
    Counts total{};

    int columns() const { return static_cast<int>(window.numColumns()); }
    int rows() const { return static_cast<int>(window.numRows()); }
    bool cropped() const { return columns() != level->columns || rows() != level->rows; }
    double tilePixels() const { return static_cast<double>(layout.cell) / static_cast<double>(layout.blockSide); }
    double gridWidth() const { return columns() * tilePixels(); }
    double gridHeight() const { return rows() * tilePixels(); }
};

// The tiles of `level` to draw: its `drawn` within it, or all of them.
TileRange windowOf(const SvgReport::Level& level)
{
    const TileRange all = TileRange::all(std::max(0, level.columns), std::max(0, level.rows));
    const TileRange drawn = level.drawn.clippedTo(level.columns, level.rows);
    return drawn.empty() ? all : drawn;
}

long long tilesOf(const SvgReport::Level& level)
{
    return static_cast<long long>(std::max(0, level.columns)) * std::max(0, level.rows);
}

// Moves the window's start down to a block edge of the grid, so that the
// blocks and the numbers along the axes are those of the whole level.
void alignToBlocks(LevelDrawing& drawing)
{
    const long long side = drawing.layout.blockSide;
    drawing.window.firstColumn -= static_cast<int>(drawing.window.firstColumn % side);
    drawing.window.firstRow -= static_cast<int>(drawing.window.firstRow % side);
}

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
    label << ": " << level.columns << " x " << level.rows << " tiles, " << countsLabel(drawing.total);
    if (level.strays > 0)
        label << ", " << level.strays << (level.strays == 1 ? " stray" : " strays");
    return label.str();
}

// "column 4" or "columns 4 to 9".
std::string rangeText(const std::string& what, int first, int last)
{
    if (first == last)
        return what + ' ' + std::to_string(first);
    return what + "s " + std::to_string(first) + " to " + std::to_string(last);
}

std::string scaleLabel(const LevelDrawing& drawing)
{
    const SvgLevelLayout& layout = drawing.layout;
    std::string label = layout.tileByTile ? "scale: 1 square = 1 tile"
                                          : "scale: 1 block = " + std::to_string(layout.blockSide) + " x " +
                                                std::to_string(layout.blockSide) +
                                                (layout.blockSide == 1 ? " tile" : " tiles");
    if (drawing.cropped()) {
        const TileRange& window = drawing.window;
        label += "; drawn: " + rangeText("column", window.firstColumn, window.lastColumn) + ", " +
                 rangeText("row", window.firstRow, window.lastRow) + ", the rest is outside the data extent";
    }
    return label;
}

// The smallest step of `base` times a power of two (in blocks) or of
// 1, 2, 5 times a power of ten (tile by tile) at least `minPixels` apart.
long long tickStep(const SvgLevelLayout& layout, double minPixels)
{
    if (!layout.tileByTile) {
        long long blocks = 1;
        while (blocks * layout.cell < minPixels)
            blocks *= 2;
        return blocks * layout.blockSide;
    }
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
    return tickStep(drawing.layout, digitsOf(drawing.window.lastColumn) * kAxisDigitWidth + 8);
}

long long rowStepOf(const LevelDrawing& drawing)
{
    return tickStep(drawing.layout, 14);
}

// Half the width of the first column's number, which a cropped grid's
// first column may make wider than "0".
double firstColumnHalfWidth(const LevelDrawing& drawing)
{
    return digitsOf(drawing.window.firstColumn) * kAxisDigitWidth / 2;
}

// The numbers along an axis of `count` tiles from `first` on: the first,
// then the multiples of `step`, a whole step apart at least, so that the
// numbers of a cropped grid are still the grid's.
std::vector<long long> tickValues(long long first, long long count, long long step)
{
    std::vector<long long> values;
    if (count <= 0)
        return values;
    values.push_back(first);
    for (long long value = (first + 2 * step - 1) / step * step; value < first + count; value += step)
        values.push_back(value);
    return values;
}

// Column numbers under the grid, row numbers left of it. Tile by tile a
// number stands under its tile's middle; in blocks a tick marks the edge
// where the numbered tile starts.
void drawAxes(std::ostream& out, const LevelDrawing& drawing, double gridX, double gridBottom)
{
    const TileRange& window = drawing.window;
    const SvgLevelLayout& layout = drawing.layout;
    const double tile = drawing.tilePixels();
    const double middle = layout.tileByTile ? tile / 2 : 0;
    std::ostringstream ticks;

    for (long long column : tickValues(window.firstColumn, drawing.columns(), columnStepOf(drawing))) {
        const double x = gridX + (column - window.firstColumn) * tile + middle;
        ticks << "M" << px(x) << ' ' << px(gridBottom) << "v3";
        text(out, x, gridBottom + 14, std::to_string(column), "class=\"axis\" text-anchor=\"middle\"");
    }
    for (long long row : tickValues(window.firstRow, drawing.rows(), rowStepOf(drawing))) {
        const double y = gridBottom - (row - window.firstRow) * tile - middle;
        ticks << "M" << px(gridX) << ' ' << px(y) << "h-3";
        text(out, gridX - 5, y + 4, std::to_string(row), "class=\"axis\" text-anchor=\"end\"");
    }
    // Left of the first column's number.
    text(out, std::min(gridX - 9, gridX + middle - firstColumnHalfWidth(drawing) - 4), gridBottom + 14, "col",
         "class=\"axis caption\" text-anchor=\"end\"");
    out << "  <path class=\"ticks\" d=\"" << ticks.str() << "\" stroke=\"" << SvgStyle::kGridLine
        << "\" fill=\"none\"/>\n";
}

void drawTiles(std::ostream& out, const LevelDrawing& drawing, double gridX, double gridTop)
{
    const SvgReport::Level& level = *drawing.level;
    const std::string dataset = escaped(drawing.dataset->name);
    const int cell = drawing.layout.cell;
    const int columns = drawing.columns();
    const int rows = drawing.rows();
    out << "  <g class=\"grid\" data-dataset=\"" << dataset << "\" data-level=\"" << level.level << "\">\n";
    SvgPath hatch;
    SvgMarks marks(cell, gridX, gridTop, gridX + drawing.gridWidth(), gridTop + drawing.gridHeight());
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Blocks of one tile: the one category counted is the tile's.
            const Counts& counts = drawing.counts->at(column, row);
            const auto category = static_cast<TileCategory>(
                std::max_element(counts.begin(), counts.end()) - counts.begin());
            const SvgStyle::Category& style = SvgStyle::of(category);
            const double x = gridX + column * cell;
            const double y = gridTop + (rows - 1 - row) * cell;
            out << "    <rect class=\"tile " << style.classes << "\" x=\"" << px(x) << "\" y=\"" << px(y)
                << "\" width=\"" << cell << "\" height=\"" << cell << "\" fill=\"" << style.fill << "\" data-dataset=\""
                << dataset << "\" data-level=\"" << level.level << "\" data-column=\""
                << column + drawing.window.firstColumn << "\" data-row=\"" << row + drawing.window.firstRow
                << "\"><title>" << dataset << " level " << level.level << " tile ("
                << column + drawing.window.firstColumn << ", " << row + drawing.window.firstRow
                << "): " << style.legend << "</title></rect>\n";
            if (category == TileCategory::outsideData)
                hatch.rectangle(x, y, cell, cell);
            marks.add(style.mark, x, y, x + cell, y + cell);
        }
    }
    // One hatch over all tiles outside the data extent: renderers are slow
    // to fill many shapes with a pattern each.
    if (!hatch.empty()) {
        out << "    <path class=\"outside-hatch\" fill=\"" << SvgStyle::kOutsideHatch
            << "\" pointer-events=\"none\" d=\"" << hatch.str() << "\"/>\n";
    }
    marks.write(out, "    ");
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
    // The share steps, then blocks wholly outside the data extent.
    const int kOutside = SvgStyle::kNumShareSteps;
    std::array<SvgPath, SvgStyle::kNumShareSteps + 1> fills;
    SvgMarks marks(drawing.layout.cell, gridX, gridBottom - drawing.gridHeight(), gridX + drawing.gridWidth(),
                   gridBottom);

    auto columnX = [&](long long column) { return gridX + std::min<long long>(column, drawing.columns()) * tile; };
    auto rowY = [&](long long row) { return gridBottom - std::min<long long>(row, drawing.rows()) * tile; };
    for (int blockRow = 0; blockRow < counts.blockRows(); ++blockRow) {
        const double top = rowY((blockRow + 1) * side);
        const double bottom = rowY(blockRow * side);
        int runStart = 0;
        int runKind = -1;
        for (int blockColumn = 0; blockColumn <= counts.blockColumns(); ++blockColumn) {
            int kind = -1;
            if (blockColumn < counts.blockColumns()) {
                const Counts& block = counts.at(blockColumn, blockRow);
                const long long missing = missingOf(block);
                const long long expected = missing + foundOf(block);
                kind = expected == 0 ? kOutside : SvgStyle::shareStep(missing, expected);
                const double left = columnX(blockColumn * side);
                const double right = columnX((blockColumn + 1) * side);
                if (countOf(block, TileCategory::hole) > 0)
                    marks.add(SvgStyle::Mark::hole, left, top, right, bottom);
                if (countOf(block, TileCategory::orphan) > 0)
                    marks.add(SvgStyle::Mark::orphan, left, top, right, bottom);
                if (countOf(block, TileCategory::notAccessible) > 0)
                    marks.add(SvgStyle::Mark::notAccessible, left, top, right, bottom);
            }
            if (kind == runKind)
                continue;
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
        << escaped(scaleLabel(drawing)) << "</title>\n";
    for (int kind = 0; kind <= kOutside; ++kind) {
        const SvgPath& path = fills[static_cast<std::size_t>(kind)];
        if (path.empty())
            continue;
        const char* fill = kind == kOutside ? SvgStyle::kOutsideHatch : SvgStyle::shareFill(kind);
        out << "    <path class=\"share-" << (kind == kOutside ? std::string("outside") : std::to_string(kind))
            << "\" fill=\"" << fill << "\" d=\"" << path.str() << "\"/>\n";
    }
    marks.write(out, "    ");
    out << "  </g>\n";
}

// Draws one level at `top`; returns the height used.
int drawLevel(std::ostream& out, const LevelDrawing& drawing, double gridX, int top)
{
    text(out, gridX, top + 14, levelLabel(drawing), "class=\"level\"");
    text(out, gridX, top + 30, scaleLabel(drawing), "class=\"scale\"");
    const double gridTop = top + 38;
    if (drawing.columns() <= 0 || drawing.rows() <= 0)
        return 38 + kMargin;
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
    return static_cast<int>(38 + height + 16 + kMargin);
}

// The most bytes drawLevel() writes for a level: its texts, each number
// along its axes, and each tile or block with every mark.
std::size_t mostBytesOf(const LevelDrawing& drawing)
{
    const SvgReport::Level& level = *drawing.level;
    const std::size_t texts = 1000 + 4 * (drawing.dataset->name.size() + level.name.size());
    const int columns = drawing.columns();
    const int rows = drawing.rows();
    const std::size_t numbers =
        columns <= 0 || rows <= 0
            ? 0
            : static_cast<std::size_t>((columns - 1) / columnStepOf(drawing) + (rows - 1) / rowStepOf(drawing) + 4);
    const BlockCounts& counts = *drawing.counts;
    const std::size_t blocks =
        static_cast<std::size_t>(counts.blockColumns()) * static_cast<std::size_t>(counts.blockRows());
    const std::size_t perBlock = drawing.layout.tileByTile ? 300 + 2 * drawing.dataset->name.size() : 120;
    return texts + 90 * numbers + blocks * perBlock;
}

}  // namespace

void SvgReport::write(std::ostream& out, const Picture& picture)
{
    std::vector<LevelDrawing> drawings;
    std::vector<SvgLayout::Size> sizes;
    for (const Dataset& dataset : picture.datasets) {
        for (const Level& level : dataset.levels) {
            drawings.push_back({&dataset, &level, {}, windowOf(level), nullptr});
            sizes.push_back({drawings.back().columns(), drawings.back().rows()});
        }
    }
    const std::vector<SvgLevelLayout> layouts = SvgLayout::plan(sizes);
    SvgLegend::Uses counts;
    counts.straysNotCounted = picture.straysNotCounted;
    Counts all{};
    double widest = 0;
    int widestRow = 1;
    // Room for "col" left of the first column's number.
    double widestCaption = 28;
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        LevelDrawing& drawing = drawings[i];
        drawing.layout = layouts[i];
        if (!drawing.layout.tileByTile)
            alignToBlocks(drawing);
        const TileRange window = drawing.window;
        const TileCategoryAt& categoryAt = drawing.level->categoryAt;
        drawing.counts.reset(new BlockCounts(drawing.columns(), drawing.rows(), drawing.layout.blockSide,
                                             [&categoryAt, window](int column, int row) {
                                                 return categoryAt(column + window.firstColumn, row + window.firstRow);
                                             }));
        const Counts& drawn = drawing.counts->total();
        drawing.total = drawn;
        drawing.total[static_cast<std::size_t>(TileCategory::outsideData)] +=
            tilesOf(*drawing.level) - sumOf(drawn);
        for (std::size_t c = 0; c < drawn.size(); ++c) {
            counts.tiles[c] += drawn[c];
            all[c] += drawing.total[c];
            if (!drawing.layout.tileByTile)
                counts.inBlocks[c] += drawn[c];
        }
        counts.anyBlocks = counts.anyBlocks || !drawing.layout.tileByTile;
        counts.strays += std::max(drawing.level->strays, 0LL);
        widest = std::max(widest, drawing.gridWidth());
        widestRow = std::max(widestRow, window.lastRow + 1);
        widestCaption = std::max(widestCaption, firstColumnHalfWidth(drawing) + 24);
    }

    // Row numbers and the "row" and "col" captions fit left of the grids.
    const double gridX = kMargin + std::max(widestCaption, digitsOf(widestRow - 1) * kAxisDigitWidth + 10);
    const std::string title =
        picture.database + ": " + std::to_string(sumOf(all)) + " tiles, " + countsLabel(all);
    double widestText = kMargin + title.size() * kTitleCharWidth;
    for (const LevelDrawing& drawing : drawings)
        widestText = std::max(widestText, gridX + levelLabel(drawing).size() * kLegendCharWidth);
    const int width = std::max({kMinWidth, static_cast<int>(std::ceil(gridX + widest)) + 2 * kMargin,
                                static_cast<int>(std::ceil(widestText)) + kMargin});

    // The height is known once everything is drawn.
    std::ostringstream body;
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
            const LevelDrawing& drawing = drawings[next++];
            if (levelsLeftOut > 0 || static_cast<std::size_t>(body.tellp()) + mostBytesOf(drawing) > kMaxBodyBytes) {
                ++levelsLeftOut;
                continue;
            }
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
    SvgStyle::writeDefs(out, countOf(counts.tiles, TileCategory::outsideData) > 0, counts.anyBlocks);
    out << "  <rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n" << body.str() << "</svg>\n";
}

}  // namespace tiles
