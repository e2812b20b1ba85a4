/*
 * Builds the model an SVG picture is drawn from out of a finished check. Datasets and levels are
 * copied over in the report's order with their names, sizes and stray counts. The tiles are not
 * copied: a level gets a function that works out a tile's category from the check when it is
 * called.
 */
#include "report/CheckPicture.h"
#include "check/CheckReport.h"

namespace tiles {

SvgReport::Picture CheckPicture::of(const CheckReport& report, PictureExtent extent)
{
    SvgReport::Picture picture;
    picture.database = report.database;
    // One reason, from the first level of the first dataset, stands for the whole picture. Both
    // emptiness tests must come before front(), which is undefined on an empty vector.
    if (!report.anyStraysCounted() && !report.datasets.empty() && !report.datasets.front().levels.empty())
        picture.straysNotCounted = straysNotCountedReason(report.datasets.front().levels.front(), report.method);
    for (const DatasetCheck& dataset : report.datasets) {
        SvgReport::Dataset drawn;
        drawn.name = dataset.name;
        drawn.title = dataset.title;
        for (const LevelCheck& level : dataset.levels) {
            SvgReport::Level tiles;
            tiles.level = level.level;
            tiles.name = level.name;
            tiles.columns = level.columns;
            tiles.rows = level.rows;
            // -1 means not counted, which keeps it apart from a count of 0.
            tiles.strays = level.straysCounted ? static_cast<long long>(level.numStrays) : -1;
            // The tiles checked, which are all of them without a data area.
            if (extent == PictureExtent::data)
                tiles.drawn = level.checked;
            // Captures the report's level, not the local `tiles`, so it still works after the move
            // below. The order of the tests decides: a tile outside the data area is outsideData
            // even when its file was found, and an inaccessible one is never tested for being a
            // hole.
            tiles.categoryAt = [&level](int column, int row) {
                if (level.isOutside(column, row))
                    return TileCategory::outsideData;
                if (level.isFound(column, row))
                    return level.isOrphan(column, row) ? TileCategory::orphan : TileCategory::present;
                if (level.isNotAccessible(column, row))
                    return TileCategory::notAccessible;
                return level.isHole(column, row) ? TileCategory::hole : TileCategory::missing;
            };
            drawn.levels.push_back(std::move(tiles));
        }
        picture.datasets.push_back(std::move(drawn));
    }
    return picture;
}

}  // namespace tiles
