/*
 * Turns a finished check into text for reading: a short heading block, one section per dataset,
 * then a closing line of totals. Each section first settles which optional columns apply, fills a
 * TextTable row by row, and writes it before the lists of single tiles and strays. The tile lists
 * share one routine that is handed a level's test as a member pointer. Numbers come from the
 * check's own counts, so the limits on listed entries shorten the lists without changing a total.
 */
#include "report/TableReport.h"
#include "check/CheckReport.h"
#include "check/LevelRange.h"
#include "check/StrayHints.h"
#include "report/TextTable.h"
#include "session/HiddenNotices.h"
#include "zuPrintable.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace tiles {

namespace {

// The level's tiles for which `holds` is true, at most kMaxListed of them.
template <class Test>
void writeTiles(std::ostream& out, const LevelCheck& level, TileCount count, Test holds)
{
    // A level with nothing to list gets no line at all, so the level numbers under a heading may
    // have gaps.
    if (count == 0)
        return;
    out << "    level " << level.level << ':';
    TileCount listed = 0;
    // `listed` can go one past the limit: the 21st match is not printed but ends both loops, so a
    // large level is not scanned further once its line is full. With exactly 20 matches it stays
    // at 20 and the scan runs to the last tile.
    for (int row = 0; row < level.rows && listed <= TableReport::kMaxListed; ++row) {
        for (int column = 0; column < level.columns && listed <= TableReport::kMaxListed; ++column) {
            if (!(level.*holds)(column, row))
                continue;
            if (listed++ < TableReport::kMaxListed)
                out << " (" << column << ", " << row << ')';
        }
    }
    // The remainder comes from `count`, since the loops may have stopped early: of 25 tiles, 20
    // are written, then "and 5 more". `count` must therefore be the number of tiles for which
    // `holds` is true.
    if (count > TableReport::kMaxListed)
        out << " and " << (count - TableReport::kMaxListed) << " more";
    out << '\n';
}

// One list of tiles per level, under a heading, when any level has some.
void writeTileList(std::ostream& out, const DatasetCheck& dataset, const char* heading, TileCount total,
                   TileCount (LevelCheck::*count)() const, bool (LevelCheck::*holds)(int, int) const)
{
    // `total` only decides whether the heading appears; each level is asked for its own count
    // below.
    if (total == 0)
        return;
    out << "  " << heading << " (column, row):\n";
    for (const LevelCheck& level : dataset.levels)
        writeTiles(out, level, (level.*count)(), holds);
}

// The levels of `dataset` checked by another method than the one asked
// for, as "level 2" or "levels 0, 2-4"; empty when there are none.
std::string otherMethodLevels(const DatasetCheck& dataset, CheckMethod asked)
{
    std::vector<int> levels;
    for (const LevelCheck& level : dataset.levels) {
        if (level.method != asked)
            levels.push_back(level.level);
    }
    return LevelRange::listText(levels);
}

// The first strays of each level that has any, under a heading.
void writeStrays(std::ostream& out, const DatasetCheck& dataset)
{
    if (dataset.numStrays() == 0)
        return;
    out << "  strays (files no tile names):\n";
    for (const LevelCheck& level : dataset.levels) {
        if (level.numStrays == 0)
            continue;
        out << "    level " << level.level << ':';
        // A level may count more strays than it keeps paths for, so the number shown is bounded by
        // both the kept paths and the limit. With 12 counted and 8 kept, 5 are named and "and 7
        // more" follows; with none kept the line reads " 12 more".
        const std::size_t shown = std::min<std::size_t>(level.strays.size(), TableReport::kMaxStraysListed);
        for (std::size_t i = 0; i < shown; ++i)
            out << (i == 0 ? " " : ", ") << zuPrintable::text(level.strays[i].path);
        if (level.numStrays > shown)
            out << (shown == 0 ? " " : " and ") << (level.numStrays - shown) << " more";
        out << '\n';
    }
}

// Writes a coordinate with up to 15 significant digits. The stream's default of 6 would turn
// 1234567.5 into 1.23457e+06, while 17 digits would show 0.1 as 0.10000000000000001.
std::string numberText(double value)
{
    std::ostringstream text;
    text.precision(15);
    text << value;
    return text.str();
}

// Writes one dataset's section. `asked` is the method the whole report was requested with; a
// level's own method may differ, and those levels are named in a line above the table.
void writeDataset(std::ostream& out, const DatasetCheck& dataset, CheckMethod asked)
{
    out << "\ndataset " << zuPrintable::text(dataset.name);
    if (!dataset.title.empty())
        out << ": " << zuPrintable::text(dataset.title);
    out << '\n';
    // An empty source means no data area applies; the extent line and the "outside" column are
    // then both left out.
    const bool hasArea = !dataset.dataAreaSource.empty();
    if (hasArea) {
        const DataArea& area = dataset.dataArea;
        out << "  data extent (" << dataset.dataAreaSource << "): (" << numberText(area.minX()) << ", "
            << numberText(area.minY()) << ") to (" << numberText(area.maxX()) << ", " << numberText(area.maxY())
            << "); tiles outside it are not checked\n";
    }
    // The order in which columns are added here and below must match the order in which addRow
    // appends cells. `hasArea`, `refused` and `strays` each switch a heading and its cell
    // together; changing one side alone would shift the later numbers under wrong headings.
    std::vector<TextTable::Column> columns = {{"level", true}, {"name", false}, {"columns", true},
                                              {"rows", true},  {"tiles", true}};
    if (hasArea)
        columns.push_back({"outside", true});
    // The "not accessible" column only where some tile is.
    const bool refused = dataset.numNotAccessible() != 0;
    columns.push_back({"found", true});
    columns.push_back({"missing", true});
    if (refused)
        columns.push_back({"not accessible", true});
    // The "strays" column only where some level has any ("?" for a level
    // answered by status queries, which counted none).
    const bool strays = dataset.numStrays() != 0;
    // The heading is compared as a std::string because comparing the two char pointers would test
    // addresses, not letters.
    for (const char* heading : {"holes", "orphans", "strays", "shared"}) {
        if (strays || std::string(heading) != "strays")
            columns.push_back({heading, true});
    }
    // Where the list method found one directory per tile, status queries
    // answered instead.
    const std::string statLevels = otherMethodLevels(dataset, asked);
    if (!statLevels.empty())
        out << "  " << statLevels << " checked by stat: one directory per tile\n";
    // The reason is taken from the first level, so the check for an empty level list must come
    // before front() is called.
    if (!dataset.anyStraysCounted() && !dataset.levels.empty())
        out << "  strays not counted: " << straysNotCountedReason(dataset.levels.front(), asked) << '\n';
    TextTable table(columns);
    // Appends the counts to the leading cells it is given, skipping those whose column is absent.
    // Level rows and the total row both pass through it, which keeps them lined up.
    auto addRow = [&](std::vector<std::string> cells, TileCount outside, TileCount found, TileCount missing,
                      TileCount notAccessible, TileCount holes, TileCount orphans, const std::string& strayCount,
                      const std::string& shared) {
        if (hasArea)
            cells.push_back(std::to_string(outside));
        cells.push_back(std::to_string(found));
        cells.push_back(std::to_string(missing));
        if (refused)
            cells.push_back(std::to_string(notAccessible));
        for (TileCount count : {holes, orphans})
            cells.push_back(std::to_string(count));
        if (strays)
            cells.push_back(strayCount);
        cells.push_back(shared);
        table.addRow(std::move(cells));
    };
    // The five leading cells match the five fixed columns. A question mark stands for a number
    // that was not determined: strays that were not counted, or a negative `sharedNames`.
    for (const LevelCheck& level : dataset.levels)
        addRow({std::to_string(level.level), level.name, std::to_string(level.columns), std::to_string(level.rows),
                std::to_string(level.numTiles())},
               level.numOutside(), level.numFound(), level.numMissing(), level.numNotAccessible(), level.numHoles(),
               level.numOrphans(), level.straysCounted ? std::to_string(level.numStrays) : "?",
               level.sharedNames < 0 ? "?" : std::to_string(level.sharedNames));
    // The total row goes in last, with empty cells where a sum over levels is not given: name,
    // columns, rows and shared names.
    addRow({"total", "", "", "", std::to_string(dataset.numTiles())}, dataset.numOutside(), dataset.numFound(),
           dataset.numMissing(), dataset.numNotAccessible(), dataset.numHoles(), dataset.numOrphans(),
           std::to_string(dataset.numStrays()), "");
    table.write(out, "  ");
    writeTileList(out, dataset, "missing tiles", dataset.numMissing(), &LevelCheck::numMissing,
                  &LevelCheck::isMissing);
    // This list is not left to writeTileList because a reason line has to follow each level's
    // tiles. The same condition guards both, so a level without such tiles gets neither.
    if (refused) {
        // Each level's list with the reason the file system gave.
        out << "  not accessible tiles (column, row):\n";
        for (const LevelCheck& level : dataset.levels) {
            writeTiles(out, level, level.numNotAccessible(), &LevelCheck::isNotAccessible);
            if (level.numNotAccessible() != 0)
                out << "      " << level.notAccessibleReason << '\n';
        }
    }
    writeTileList(out, dataset, "holes", dataset.numHoles(), &LevelCheck::numHoles, &LevelCheck::isHole);
    writeTileList(out, dataset, "orphans", dataset.numOrphans(), &LevelCheck::numOrphans, &LevelCheck::isOrphan);
    writeStrays(out, dataset);
    if (dataset.hint)
        out << "  " << zuPrintable::text(StrayHints::text(*dataset.hint)) << '\n';
}

}  // namespace

// Writes the whole report in reading order. The optional parts of the last line are added only
// when their count is above zero, so a plain result stays short.
void TableReport::write(std::ostream& out, const CheckReport& report)
{
    out << "record file  " << zuPrintable::text(report.recordFile) << '\n';
    out << "database     " << zuPrintable::text(report.database) << '\n';
    out << "method       " << methodName(report.method) << '\n';
    for (const DatasetCheck& dataset : report.datasets)
        writeDataset(out, dataset, report.method);
    // Tiles outside the data extent are taken off the base because they were not checked: with 200
    // tiles, 30 outside and 165 found, the line starts "165 of 170 tiles found".
    out << '\n' << report.numFound() << " of " << (report.numTiles() - report.numOutside()) << " tiles found, "
        << report.numMissing() << " missing";
    if (report.numNotAccessible() != 0)
        out << ", " << report.numNotAccessible() << " not accessible";
    if (report.numOutside() > 0)
        out << "; " << report.numOutside() << " outside the data extent, not checked";
    if (report.numStrays() > 0)
        out << "; " << report.numStrays() << (report.numStrays() == 1 ? " stray" : " strays");
    if (HiddenNotices::count() > 0)
        out << "; " << HiddenNotices::count() << (HiddenNotices::count() == 1 ? " notice" : " notices")
            << " hidden (-q)";
    out << '\n';
}

}  // namespace tiles
