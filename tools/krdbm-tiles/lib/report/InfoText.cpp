/*
 * Prints the info report for people to read: a head, then per dataset a block of labelled fields
 * and a table of levels. Missing values become words such as "(none)" or "?", or their line is
 * left out. Fields go through writeField, which keeps the values in one column and passes them
 * through zuPrintable::text. The caller writes the head once and then calls writeDataset for one
 * dataset at a time, with room for other output in between.
 */
#include "report/InfoText.h"
#include "report/TextTable.h"
#include "zuPrintable.h"

#include <sstream>
#include <string>

namespace tiles {

namespace {

std::string orNone(const std::string& text)
{
    return text.empty() ? "(none)" : text;
}

// A fresh stream prints six significant digits and no trailing zeros: 0.5 stays "0.5", where
// std::to_string would give "0.500000", and 123456.789 becomes "123457".
std::string number(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string coordSysText(const std::optional<InfoReport::CoordSys>& coordSys)
{
    if (!coordSys)
        return "(none)";
    return coordSys->name + (coordSys->kind.empty() ? "" : ", " + coordSys->kind);
}

std::string areaText(const InfoReport::Area& area)
{
    return "origin (" + number(area.originX) + ", " + number(area.originY) + "), extent (" + number(area.extentX) +
           ", " + number(area.extentY) + ")";
}

// Pads the label to 16 characters, so "data coord sys" (14) gets two spaces. A label must not be
// longer than 16: the subtraction is unsigned and would wrap to a huge length, for which
// std::string throws.
void writeField(std::ostream& out, const char* label, const std::string& value)
{
    out << "  " << label << std::string(16 - std::string(label).size(), ' ') << zuPrintable::text(value) << '\n';
}

// "?" keeps an uncounted level apart from one that was counted and shares no names, which prints
// "0".
std::string sharedText(long long shared)
{
    return shared == SharedNames::kNotCounted ? "?" : std::to_string(shared);
}

// Each level with its tile (0, 0): the path the module gives for it (the
// last path it tried, when it found none) and whether it exists.
void writeLevels(std::ostream& out, const std::vector<InfoReport::Level>& levels)
{
    // The eight headers and the eight cells of addRow below must stay in the same order. The last
    // header is empty because the path belongs to the "tile (0, 0)" column before it.
    TextTable table({{"level", true}, {"name", false}, {"columns", true}, {"rows", true}, {"tiles", true},
                     {"shared", true}, {"tile (0, 0)", false}, {"", false}});
    for (const InfoReport::Level& level : levels) {
        const DatasetLookup::Tile& tile = level.firstTile;
        // A tile that was not looked for shows "-" and no path, so "missing" is said only of a
        // tile that was looked for. An empty path then reads "(no name)".
        const std::string found = !tile.lookedFor ? "-" : tile.found ? "found" : "missing";
        const std::string path = !tile.lookedFor ? "" : tile.path.empty() ? "(no name)" : tile.path;
        table.addRow({std::to_string(level.level), level.name, std::to_string(level.columns),
                      std::to_string(level.rows), std::to_string(level.tiles), sharedText(level.sharedNames), found,
                      path});
    }
    table.write(out, "    ");
}

// The directories in the order the module searches them, each as the
// module writes it in front of a tile's name.
void writeSearchOrder(std::ostream& out, const std::vector<DatasetLookup::Directory>& directories)
{
    for (std::size_t i = 0; i < directories.size(); ++i) {
        std::string line = std::to_string(i + 1) + ". ";
        if (directories[i].path.empty())
            line += "(no directory: names as they are, from the working directory)";
        else
            line += directories[i].path + (directories[i].exists ? "" : " (does not exist)");
        // The label stands on the first line only; the later ones get 16 spaces instead, so the
        // numbered directories line up as one field.
        writeField(out, i == 0 ? "searches" : "", line);
    }
}

}  // namespace

void InfoText::writeHead(std::ostream& out, const InfoReport& report)
{
    // These labels are padded by hand to the same 16 characters as in writeField, but without its
    // indent of two.
    out << "record file     " << zuPrintable::text(report.recordFile) << '\n';
    out << "module          " << zuPrintable::text(report.module) << '\n';
    out << "database        " << zuPrintable::text(report.database) << " (" << report.datasets.size()
        << (report.datasets.size() == 1 ? " dataset)" : " datasets)") << '\n';
}

void InfoText::writeDataset(std::ostream& out, const InfoReport::Dataset& dataset)
{
    out << "\ndataset " << zuPrintable::text(dataset.name);
    if (!dataset.title.empty())
        out << ": " << zuPrintable::text(dataset.title);
    out << '\n';
    writeField(out, "configured", dataset.configured ? "yes" : "no (" + dataset.notConfiguredReason + ")");
    writeField(out, "root path", orNone(dataset.rootPath));
    // The given path is shown only where it differs from the root path in use, that is, where the
    // overlap correction changed it.
    if (dataset.givenRootPath != dataset.rootPath)
        writeField(out, "  as given", dataset.givenRootPath);
    writeField(out, "volume", orNone(dataset.volume));
    for (std::size_t i = 0; i < dataset.searchDirectories.size(); ++i) {
        // The number is that of the slot, and empty slots leave a gap: with slots 1 and 3 filled,
        // the labels are "search dir 1" and "search dir 3". The temporary label lives until the
        // call returns, so its c_str() is valid throughout.
        if (!dataset.searchDirectories[i].empty())
            writeField(out, ("search dir " + std::to_string(i + 1)).c_str(), dataset.searchDirectories[i]);
    }
    writeSearchOrder(out, dataset.searchOrder);
    writeField(out, "file format", orNone(dataset.fileFormat));
    writeField(out, "pattern", dataset.pattern);
    writeField(out, "data coord sys", coordSysText(dataset.dataCoordSys));
    writeField(out, "grid coord sys", coordSysText(dataset.gridCoordSys));
    // Without a coverage or a data extent the line is left out, unlike the coordinate systems
    // above, which print "(none)".
    if (dataset.coverage)
        writeField(out, "coverage", areaText(*dataset.coverage));
    if (dataset.dataExtent)
        writeField(out, "data extent", areaText(*dataset.dataExtent));
    // First level 3, last level 5 and three levels read "3 to 5 (3)".
    writeField(out, "levels", std::to_string(dataset.firstLevel) + " to " + std::to_string(dataset.lastLevel) +
                                  " (" + std::to_string(dataset.numLevels) + ")");
    writeLevels(out, dataset.levels);
}

}  // namespace tiles
