/*
 * Sets the range of tiles to check on each level of a dataset, and records the area and its source
 * only once some level is known to meet it.
 */
#include "check/CheckedArea.h"
#include "check/CheckReport.h"
#include "check/DataArea.h"
#include "TilesError.h"

#include <sstream>

namespace tiles {

namespace {

std::string areaText(const DataArea& area)
{
    std::ostringstream text;
    // The default of 6 digits would show 1234567.8 as 1.23457e+06.
    text.precision(15);
    text << '(' << area.minX() << ", " << area.minY() << ") to (" << area.maxX() << ", " << area.maxY() << ')';
    return text.str();
}

}  // namespace

void CheckedArea::apply(const krDBMGridDataset& grid, const DataArea* area, const std::string& source,
                        DatasetCheck& dataset)
{
    bool meetsAny = false;
    for (LevelCheck& level : dataset.levels) {
        level.checked = area ? area->tilesOf(grid, level.level, level.columns, level.rows)
                             : TileRange::all(level.columns, level.rows);
        meetsAny = meetsAny || !level.checked.empty();
    }
    if (!area)
        return;
    // One level meeting the area is enough; the others keep an empty range. A dataset without
    // levels passes, leaving the caller to drop it.
    if (!meetsAny && !dataset.levels.empty())
        throw Error(source + " " + areaText(*area) + " meets no tile of dataset " + dataset.name +
                    " at levels " + std::to_string(dataset.levels.front().level) + " to " +
                    std::to_string(dataset.levels.back().level));
    dataset.dataArea = *area;
    dataset.dataAreaSource = source;
}

}  // namespace tiles
