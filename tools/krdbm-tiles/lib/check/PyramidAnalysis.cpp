/*
 * Compares each level with the one before it in the dataset's list and marks the tiles on which
 * the two disagree. run lets SubdividedParents handle a pair of levels where it can and otherwise
 * falls back to analyseLevel, which runTileByTile uses for every pair. Results go only into the
 * later level's sets, while the earlier level is just read.
 */
#include "check/PyramidAnalysis.h"
#include "check/CheckReport.h"
#include "check/SubdividedParents.h"
#include "krdbmdefs.h"
#include "krdbmgriddataset.h"

namespace tiles {

namespace {

void analyseLevel(const krDBMGridDataset& grid, const LevelCheck& parents, LevelCheck& level)
{
    // The range is clipped to the grid, so each index taken below belongs to a tile of the level.
    const TileRange range = level.checked.clippedTo(level.columns, level.rows);
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
            int parentColumn = -1;
            int parentRow = -1;
            if (grid.getParentTile(level.level, column, row, &parentColumn, &parentRow) != KR_SUCCESS ||
                !parents.checked.contains(parentColumn, parentRow))
                continue;
            TileBitset* mark = nullptr;
            if (level.isMissing(column, row) && parents.isFound(parentColumn, parentRow))
                mark = &level.holes;
            else if (level.isFound(column, row) && parents.isMissing(parentColumn, parentRow))
                mark = &level.orphans;
            if (!mark)
                continue;
            // The set gets its size at the first mark, so a level with nothing to mark keeps an
            // empty one.
            if (mark->empty())
                *mark = TileBitset(level.numTiles());
            mark->set(level.index(column, row));
        }
    }
}

}  // namespace

void PyramidAnalysis::run(const krDBMGridDataset& grid, DatasetCheck& dataset)
{
    for (std::size_t i = 1; i < dataset.levels.size(); ++i) {
        const LevelCheck& parents = dataset.levels[i - 1];
        LevelCheck& level = dataset.levels[i];
        // The list may skip levels: with 3 and 5 next to each other, 5 has no parents here and
        // gets no marks.
        if (parents.level != level.level - 1)
            continue;
        if (const std::optional<SubdividedParents> subdivision = SubdividedParents::of(grid, parents, level))
            subdivision->markHolesAndOrphans(parents, level);
        else
            analyseLevel(grid, parents, level);
    }
}

void PyramidAnalysis::runTileByTile(const krDBMGridDataset& grid, DatasetCheck& dataset)
{
    for (std::size_t i = 1; i < dataset.levels.size(); ++i) {
        if (dataset.levels[i - 1].level == dataset.levels[i].level - 1)
            analyseLevel(grid, dataset.levels[i - 1], dataset.levels[i]);
    }
}

}  // namespace tiles
