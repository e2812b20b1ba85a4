// The pyramid analysis (holes and orphans) of a checked pyramid, without
// files: the found sets are filled in memory, every 97th tile missing, so
// that the levels hold both holes and orphans. "doubling" is a pyramid of
// 2 by 1 tiles doubling per level to 1 048 575 tiles in 10 levels; "thirds"
// splits each tile into 3 by 2 (9 levels, 2 015 539 tiles); "uneven" has
// levels of 1 000 by 600 and 1 499 by 901 tiles (1 950 599), whose parents
// no integer subdivision gives.
#include "check/CheckReport.h"
#include "check/PyramidAnalysis.h"
#include "gridrecords.h"
#include "testgriddataset.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Levels = std::vector<std::pair<int, int>>;  // (rows, columns)

Levels doubling()
{
    Levels levels;
    for (int level = 0; level < 10; ++level)
        levels.push_back({1 << level, 2 << level});
    return levels;
}

Levels thirds()
{
    Levels levels;
    int rows = 1;
    int columns = 1;
    for (int level = 0; level < 9; ++level, rows *= 2, columns *= 3)
        levels.push_back({rows, columns});
    return levels;
}

Levels uneven() { return {{600, 1000}, {901, 1499}}; }

class PyramidFixture {
public:
    explicit PyramidFixture(const Levels& levels) : m_levels(levels)
    {
        for (std::size_t i = 0; i < levels.size(); ++i)
            m_records.addLevel(std::to_string(i).c_str(), levels[i].first, levels[i].second);
        m_grid.setLxGridDataset(m_records.grid());
    }

    // A checked dataset with every 97th tile (counted over the pyramid) missing.
    tiles::DatasetCheck checked() const
    {
        tiles::DatasetCheck dataset;
        std::uint64_t tile = 0;
        for (std::size_t i = 0; i < m_levels.size(); ++i) {
            tiles::LevelCheck level;
            level.level = static_cast<int>(i);
            level.rows = m_levels[i].first;
            level.columns = m_levels[i].second;
            level.found = tiles::TileBitset(level.numTiles());
            for (std::uint64_t index = 0; index < level.numTiles(); ++index, ++tile) {
                if (tile % 97 != 0)
                    level.found.set(index);
            }
            dataset.levels.push_back(std::move(level));
        }
        return dataset;
    }

    std::uint64_t numTiles() const
    {
        std::uint64_t total = 0;
        for (const auto& level : m_levels)
            total += static_cast<std::uint64_t>(level.first) * static_cast<std::uint64_t>(level.second);
        return total;
    }

    const krDBMGridDataset& grid() const { return m_grid; }

private:
    Levels m_levels;
    GridRecords m_records;
    TestGridDataset m_grid;
};

void BM_PyramidAnalysis(benchmark::State& state, Levels (*levels)())
{
    const PyramidFixture pyramid(levels());
    for (auto _ : state) {
        state.PauseTiming();
        tiles::DatasetCheck dataset = pyramid.checked();
        state.ResumeTiming();
        tiles::PyramidAnalysis::run(pyramid.grid(), dataset);
        benchmark::DoNotOptimize(dataset.levels.back().holes.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pyramid.numTiles()));
}

BENCHMARK_CAPTURE(BM_PyramidAnalysis, doubling, doubling)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PyramidAnalysis, thirds, thirds)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PyramidAnalysis, uneven, uneven)->Unit(benchmark::kMillisecond);

}  // namespace
