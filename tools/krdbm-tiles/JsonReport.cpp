/*
 * Turns a finished check into one JSON document, built from the inside out: tile lists, levels,
 * datasets, then the totals at the top. The counts are asked of the report objects at each level
 * rather than summed here. An ordered JSON type keeps the keys in the order written below, so that
 * order is part of the output. Nothing reaches the stream until the whole document has been built
 * in memory.
 */
#include "JsonReport.h"
#include "CheckReport.h"

#include <nlohmann/json.hpp>

namespace tiles {

namespace {

using Json = nlohmann::ordered_json;

// The level's tiles for which `holds` is true, in row order.
Json tilesJson(const LevelCheck& level, TileCount count, bool (LevelCheck::*holds)(int, int) const)
{
    // Starts as an explicit array so that a level without such tiles gives [] and not null.
    // `count` must be the number of tiles for which `holds` is true: the scan stops after the row
    // that reaches it, and a count of 0 skips the scan entirely. A count that is too low would cut
    // the list short at the end of a row.
    Json tiles = Json::array();
    for (int row = 0; row < level.rows && tiles.size() < count; ++row) {
        for (int column = 0; column < level.columns; ++column) {
            if ((level.*holds)(column, row))
                tiles.push_back({{"column", column}, {"row", row}});
        }
    }
    return tiles;
}

Json levelJson(const LevelCheck& level)
{
    // null: not counted.
    const Json sharedNames = level.sharedNames < 0 ? Json() : Json(level.sharedNames);
    // Each inner pair starts with a string, which is what makes the library read the braces as an
    // object rather than an array of arrays.
    return {{"level", level.level},
            {"name", level.name},
            {"columns", level.columns},
            {"rows", level.rows},
            {"tiles", level.numTiles()},
            {"found", level.numFound()},
            {"missing", level.numMissing()},
            {"outside", level.numOutside()},
            {"holes", level.numHoles()},
            {"orphans", level.numOrphans()},
            {"sharedNames", sharedNames},
            {"missingTiles", tilesJson(level, level.numMissing(), &LevelCheck::isMissing)},
            {"holeTiles", tilesJson(level, level.numHoles(), &LevelCheck::isHole)},
            {"orphanTiles", tilesJson(level, level.numOrphans(), &LevelCheck::isOrphan)}};
}

Json dataExtentJson(const DatasetCheck& dataset)
{
    // An empty source means that no data area is known, so the key is written as null instead of
    // an extent of made-up numbers.
    if (dataset.dataAreaSource.empty())
        return nullptr;
    const DataArea& area = dataset.dataArea;
    // The record's convention of origin and size, not two corners: x from 10 to 30 gives an origin
    // of 10 and an extent of 20.
    return {{"origin", {area.minX(), area.minY()}},
            {"extent", {area.maxX() - area.minX(), area.maxY() - area.minY()}},
            {"source", dataset.dataAreaSource}};
}

Json datasetJson(const DatasetCheck& dataset)
{
    // An explicit array, so a dataset without levels gives [] and not null.
    Json levels = Json::array();
    for (const LevelCheck& level : dataset.levels)
        levels.push_back(levelJson(level));
    return {{"name", dataset.name},
            {"title", dataset.title},
            {"dataExtent", dataExtentJson(dataset)},
            {"tiles", dataset.numTiles()},
            {"found", dataset.numFound()},
            {"missing", dataset.numMissing()},
            {"outside", dataset.numOutside()},
            {"holes", dataset.numHoles()},
            {"orphans", dataset.numOrphans()},
            {"levels", std::move(levels)}};
}

}  // namespace

void JsonReport::write(std::ostream& out, const CheckReport& report)
{
    Json datasets = Json::array();
    for (const DatasetCheck& dataset : report.datasets)
        datasets.push_back(datasetJson(dataset));
    const Json top = {{"recordFile", report.recordFile},
                      {"database", report.database},
                      {"complete", report.complete()},
                      {"tiles", report.numTiles()},
                      {"found", report.numFound()},
                      {"missing", report.numMissing()},
                      {"outside", report.numOutside()},
                      {"holes", report.numHoles()},
                      {"orphans", report.numOrphans()},
                      {"datasets", std::move(datasets)}};
    // Texts that are not UTF-8 are written with replacement characters
    // rather than ending the report.
    out << top.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace tiles
