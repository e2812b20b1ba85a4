#include "SvgReport.h"
#include "CheckReport.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace tiles {

const char* const SvgReport::kPresentColour = "#2e7d32";
const char* const SvgReport::kMissingColour = "#d32f2f";

namespace {

const int kMargin = 20;
const int kLineHeight = 22;
const int kMaxGridWidth = 720;
const int kMaxCell = 24;
const int kMinWidth = 520;

std::string escaped(const std::string& text)
{
    std::string result;
    for (char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        case '\'': result += "&apos;"; break;
        default: result += c;
        }
    }
    return result;
}

// Side of one tile's square at a level: as large as fits the width, at
// least one pixel.
int cellSize(const LevelCheck& level)
{
    if (level.columns <= 0)
        return kMaxCell;
    return std::max(1, std::min(kMaxCell, kMaxGridWidth / level.columns));
}

void text(std::ostream& out, int x, int y, const std::string& content, const char* style)
{
    out << "  <text x=\"" << x << "\" y=\"" << y << "\" " << style << ">" << escaped(content) << "</text>\n";
}

void swatch(std::ostream& out, int x, int y, const char* colour, const char* label)
{
    out << "  <rect x=\"" << x << "\" y=\"" << y - 12 << "\" width=\"14\" height=\"14\" fill=\"" << colour
        << "\"/>\n";
    text(out, x + 20, y, label, "class=\"legend\"");
}

// Draws one level at `top`; returns the height used.
int drawLevel(std::ostream& out, const std::string& dataset, const LevelCheck& level, int top)
{
    std::ostringstream label;
    label << "level " << level.level;
    if (!level.name.empty())
        label << " (" << level.name << ")";
    label << ": " << level.columns << " x " << level.rows << " tiles, " << level.numFound() << " found, "
          << level.numMissing() << " missing";
    text(out, kMargin, top + 14, label.str(), "class=\"level\"");

    const int cell = cellSize(level);
    const int gridTop = top + kLineHeight;
    const bool outlined = cell >= 4;
    out << "  <g class=\"grid\" data-dataset=\"" << escaped(dataset) << "\" data-level=\"" << level.level << "\">\n";
    for (int row = 0; row < level.rows; ++row) {
        for (int column = 0; column < level.columns; ++column) {
            const bool found = level.isFound(column, row);
            const int x = kMargin + column * cell;
            const int y = gridTop + (level.rows - 1 - row) * cell;
            out << "    <rect class=\"tile " << (found ? "present" : "missing") << "\" x=\"" << x << "\" y=\"" << y
                << "\" width=\"" << cell << "\" height=\"" << cell << "\" fill=\""
                << (found ? SvgReport::kPresentColour : SvgReport::kMissingColour) << "\""
                << (outlined ? " stroke=\"#ffffff\" stroke-width=\"1\"" : "") << " data-dataset=\""
                << escaped(dataset) << "\" data-level=\"" << level.level << "\" data-column=\"" << column
                << "\" data-row=\"" << row << "\"><title>" << escaped(dataset) << " level " << level.level
                << " tile (" << column << ", " << row << "): " << (found ? "present" : "missing")
                << "</title></rect>\n";
        }
    }
    out << "  </g>\n";
    return kLineHeight + level.rows * cell + kMargin;
}

int pictureWidth(const CheckReport& report)
{
    int width = kMinWidth;
    for (const DatasetCheck& dataset : report.datasets) {
        for (const LevelCheck& level : dataset.levels)
            width = std::max(width, 2 * kMargin + level.columns * cellSize(level));
    }
    return width;
}

}  // namespace

void SvgReport::write(std::ostream& out, const CheckReport& report)
{
    // The height is known once everything is drawn.
    std::ostringstream body;
    int y = kMargin;
    std::ostringstream summary;
    summary << report.database << ": " << report.numFound() << " of " << report.numTiles() << " tiles found, "
            << report.numMissing() << " missing";
    text(body, kMargin, y + 16, summary.str(), "class=\"title\"");
    y += kLineHeight + 8;
    swatch(body, kMargin, y + 12, kPresentColour, "present");
    swatch(body, kMargin + 100, y + 12, kMissingColour, "missing");
    text(body, kMargin + 200, y + 12, "column 0 at the left, row 0 at the bottom", "class=\"legend\"");
    y += kLineHeight + 10;
    for (const DatasetCheck& dataset : report.datasets) {
        std::string heading = "dataset " + dataset.name;
        if (!dataset.title.empty())
            heading += ": " + dataset.title;
        text(body, kMargin, y + 16, heading, "class=\"dataset\"");
        y += kLineHeight + 6;
        for (const LevelCheck& level : dataset.levels)
            y += drawLevel(body, dataset.name, level, y);
    }

    const int width = pictureWidth(report);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << y << "\" viewBox=\"0 0 "
        << width << ' ' << y << "\">\n"
        << "  <style>text { font-family: sans-serif; fill: #212121; } .title { font-size: 16px; font-weight: bold; }"
           " .dataset { font-size: 15px; font-weight: bold; } .level, .legend { font-size: 13px; }</style>\n"
        << "  <rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
        << body.str() << "</svg>\n";
}

}  // namespace tiles
