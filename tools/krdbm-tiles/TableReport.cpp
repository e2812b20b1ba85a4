/*
 * Writes a finished check report as plain text: two heading lines, one block per dataset and a
 * closing line of totals. A block holds a table with one row per level and a total row. The
 * coordinates of missing tiles follow only when the dataset's found count differs from its tile
 * count. The report is only read, and the output goes to the stream in that order.
 */
#include "TableReport.h"
#include "CheckReport.h"
#include "TextTable.h"
#include "zuPrintable.h"

#include <string>

namespace tiles {

namespace {

void writeMissing(std::ostream& out, const LevelCheck& level)
{
    // Needed before the label is written, or a complete level would leave a bare "level N:" line.
    if (level.numMissing() == 0)
        return;
    out << "    level " << level.level << ':';
    TileCount listed = 0;
    for (int row = 0; row < level.rows; ++row) {
        for (int column = 0; column < level.columns; ++column) {
            if (!level.isMissing(column, row))
                continue;
            // Counting goes on past the limit so that the remainder is known: 23 missing tiles
            // give 20 pairs and then "and 3 more".
            if (listed++ < TableReport::kMaxListed)
                out << " (" << column << ", " << row << ')';
        }
    }
    if (listed > TableReport::kMaxListed)
        out << " and " << (listed - TableReport::kMaxListed) << " more";
    out << '\n';
}

void writeDataset(std::ostream& out, const DatasetCheck& dataset)
{
    out << "\ndataset " << zuPrintable::text(dataset.name);
    if (!dataset.title.empty())
        out << ": " << zuPrintable::text(dataset.title);
    out << '\n';
    TextTable table({{"level", true}, {"name", false}, {"columns", true}, {"rows", true},
                     {"tiles", true}, {"found", true}, {"missing", true}, {"shared", true}});
    // A negative sharedNames stands for an unknown count and is shown as "?", which keeps it apart
    // from a real 0.
    for (const LevelCheck& level : dataset.levels)
        table.addRow({std::to_string(level.level), level.name, std::to_string(level.columns),
                      std::to_string(level.rows), std::to_string(level.numTiles()), std::to_string(level.numFound()),
                      std::to_string(level.numMissing()),
                      level.sharedNames < 0 ? "?" : std::to_string(level.sharedNames)});
    // The shared column gets no total.
    table.addRow({"total", "", "", "", std::to_string(dataset.numTiles()), std::to_string(dataset.numFound()),
                  std::to_string(dataset.numMissing())});
    table.write(out, "  ");
    if (dataset.numFound() == dataset.numTiles())
        return;
    out << "  missing tiles (column, row):\n";
    for (const LevelCheck& level : dataset.levels)
        writeMissing(out, level);
}

}  // namespace

void TableReport::write(std::ostream& out, const CheckReport& report)
{
    out << "record file  " << zuPrintable::text(report.recordFile) << '\n';
    out << "database     " << zuPrintable::text(report.database) << '\n';
    for (const DatasetCheck& dataset : report.datasets)
        writeDataset(out, dataset);
    out << '\n' << report.numFound() << " of " << report.numTiles() << " tiles found, " << report.numMissing()
        << " missing\n";
}

}  // namespace tiles
