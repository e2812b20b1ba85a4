#include "JsonReport.h"
#include "CheckReport.h"

#include <nlohmann/json.hpp>

namespace tiles {

namespace {

using Json = nlohmann::ordered_json;

Json levelJson(const LevelCheck& level)
{
    Json missing = Json::array();
    for (int row = 0; row < level.rows; ++row) {
        for (int column = 0; column < level.columns; ++column) {
            if (level.isMissing(column, row))
                missing.push_back({{"column", column}, {"row", row}});
        }
    }
    // null: not counted.
    const Json sharedNames = level.sharedNames < 0 ? Json() : Json(level.sharedNames);
    return {{"level", level.level},         {"name", level.name},
            {"columns", level.columns},     {"rows", level.rows},
            {"tiles", level.numTiles()},    {"found", level.numFound()},
            {"missing", level.numMissing()}, {"sharedNames", sharedNames},
            {"missingTiles", std::move(missing)}};
}

Json datasetJson(const DatasetCheck& dataset)
{
    Json levels = Json::array();
    for (const LevelCheck& level : dataset.levels)
        levels.push_back(levelJson(level));
    return {{"name", dataset.name},
            {"title", dataset.title},
            {"tiles", dataset.numTiles()},
            {"found", dataset.numFound()},
            {"missing", dataset.numMissing()},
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
                      {"datasets", std::move(datasets)}};
    // Texts that are not UTF-8 are written with replacement characters
    // rather than ending the report.
    out << top.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace tiles
