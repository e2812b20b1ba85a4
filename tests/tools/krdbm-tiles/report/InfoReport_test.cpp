// info's two views of one model: what the text shows of a level, its tile
// count and its tile (0, 0), is what the JSON holds, for the levels where
// the two once disagreed.
#include "report/InfoJson.h"
#include "report/InfoReport.h"
#include "report/InfoText.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

namespace {

using tiles::InfoReport;

InfoReport::Level level(int number, int columns, int rows, unsigned long long tiles, bool lookedFor, bool found,
                        const std::string& path)
{
    InfoReport::Level described;
    described.level = number;
    described.columns = columns;
    described.rows = rows;
    described.tiles = tiles;
    described.sharedNames = 0;
    described.firstTile.lookedFor = lookedFor;
    described.firstTile.found = found;
    described.firstTile.path = path;
    return described;
}

// The text's row of a level: its cells, split at runs of spaces.
std::string rowOf(const std::string& text, int number)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream cells(line);
        std::string first;
        if (line.rfind("    ", 0) == 0 && cells >> first && first == std::to_string(number)) {
            std::string row = first;
            for (std::string cell; cells >> cell;)
                row += " " + cell;
            return row;
        }
    }
    return "";
}

TEST(InfoReport, TextAndJsonShowTheSameCountAndFirstTile)
{
    InfoReport report;
    report.recordFile = "world.json";
    report.module = "libkrdbm.so.1";
    report.database = "world";
    InfoReport::Dataset dataset;
    dataset.name = "elevation";
    dataset.configured = true;
    dataset.pattern = "$(LEVEL)/$(COL)/$(ROW).dds";
    dataset.numLevels = 4;
    dataset.lastLevel = 3;
    dataset.levels.push_back(level(0, 2, 1, 2, true, true, "/tiles/0/0/0.dds"));
    dataset.levels.push_back(level(1, 4, 2, 8, true, false, "/tiles/1/0/0.dds"));
    // A level list entry with a negative dimension: no tiles, none looked for.
    dataset.levels.push_back(level(2, -1, 4, 0, false, false, ""));
    // A tile for which no name is built.
    dataset.levels.push_back(level(3, 16, 8, 128, true, false, ""));
    report.datasets.push_back(dataset);
    // Not configured: no tile (0, 0) is looked for.
    InfoReport::Dataset unconfigured = dataset;
    unconfigured.name = "imagery";
    unconfigured.configured = false;
    unconfigured.notConfiguredReason = "it has neither a volume nor a root path";
    for (InfoReport::Level& described : unconfigured.levels)
        described.firstTile = tiles::DatasetLookup::Tile();
    report.datasets.push_back(unconfigured);

    std::ostringstream json;
    tiles::InfoJson::write(json, report);
    const nlohmann::json document = nlohmann::json::parse(json.str());
    ASSERT_EQ(2u, document.at("datasets").size());

    const struct {
        std::size_t dataset;
        int level;
        const char* row;  // the text's cells: level, columns, rows, tiles, shared, tile (0, 0), path
    } cases[] = {
        {0, 0, "0 2 1 2 0 found /tiles/0/0/0.dds"},
        {0, 1, "1 4 2 8 0 missing /tiles/1/0/0.dds"},
        {0, 2, "2 -1 4 0 0 -"},
        {0, 3, "3 16 8 128 0 missing (no name)"},
        {1, 0, "0 2 1 2 0 -"},
        {1, 3, "3 16 8 128 0 -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(report.datasets[c.dataset].name + ", level " + std::to_string(c.level));
        std::ostringstream text;
        tiles::InfoText::writeDataset(text, report.datasets[c.dataset]);
        EXPECT_EQ(c.row, rowOf(text.str(), c.level));

        const InfoReport::Level& model = report.datasets[c.dataset].levels[static_cast<std::size_t>(c.level)];
        const nlohmann::json& written = document["datasets"][c.dataset]["levels"][static_cast<std::size_t>(c.level)];
        EXPECT_EQ(model.tiles, written.at("tiles").get<unsigned long long>());
        const nlohmann::json& firstTile = written.at("firstTile");
        ASSERT_EQ(model.firstTile.lookedFor, !firstTile.is_null());
        if (!model.firstTile.lookedFor)
            continue;
        EXPECT_EQ(model.firstTile.found, firstTile.at("found").get<bool>());
        if (model.firstTile.path.empty())
            EXPECT_TRUE(firstTile.at("path").is_null());
        else
            EXPECT_EQ(model.firstTile.path, firstTile.at("path").get<std::string>());
    }
}

}  // namespace
