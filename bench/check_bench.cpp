// The check job: every tile of a generated pyramid resolved by J threads,
// each on its own copy of the grid dataset, taking rows from a shared queue.
#include "benchenvironment.h"
#include "benchgrid.h"
#include "krdbmdefs.h"
#include "pyramid.h"
#include "tiletree.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace {

struct Row {
    int level;
    int row;
    int columns;
};

// Resolves the rows taken from `next` until none is left; the tiles found.
long long checkRows(krDBMGridDataset& dataset, const std::vector<Row>& rows, std::atomic<std::size_t>& next)
{
    long long found = 0;
    char out[1024];
    for (std::size_t i = next++; i < rows.size(); i = next++) {
        const Row& row = rows[i];
        for (int col = 0; col < row.columns; ++col)
            found += dataset.getFilename(row.level, col, row.row, out, sizeof(out)) == KR_SUCCESS;
    }
    return found;
}

void BM_CheckPyramid(benchmark::State& state)
{
    const int jobs = static_cast<int>(state.range(0));
    const Pyramid& pyramid = BenchEnvironment::current().pyramid();
    if (!pyramid.ready()) {
        state.SkipWithError("the pyramid could not be made");
        return;
    }
    GridSettings settings;
    settings.pattern = TileTree::kPattern;
    settings.levels = pyramid.levels();
    settings.rootPath = pyramid.directory();
    BenchGrid grid(BenchEnvironment::current().host(), settings);
    if (!grid.ready()) {
        state.SkipWithError("the grid dataset could not be configured");
        return;
    }

    std::vector<Row> rows;
    for (int level = 0; level < static_cast<int>(pyramid.levels().size()); ++level) {
        for (int row = 0; row < pyramid.levels()[static_cast<std::size_t>(level)].first; ++row)
            rows.push_back({level, row, pyramid.levels()[static_cast<std::size_t>(level)].second});
    }
    std::vector<TestGridDataset> copies(static_cast<std::size_t>(jobs), grid.dataset());

    // The calling thread is one of the jobs, so its CPU time follows the
    // wall time the benchmark reports.
    for (auto _ : state) {
        std::atomic<std::size_t> next{0};
        std::vector<long long> found(static_cast<std::size_t>(jobs), 0);
        std::vector<std::thread> threads;
        for (int job = 1; job < jobs; ++job) {
            const std::size_t index = static_cast<std::size_t>(job);
            threads.emplace_back([&, index] { found[index] = checkRows(copies[index], rows, next); });
        }
        found[0] = checkRows(copies[0], rows, next);
        long long total = found[0];
        for (std::size_t job = 0; job < threads.size(); ++job) {
            threads[job].join();
            total += found[job + 1];
        }
        if (total != pyramid.numTiles()) {
            state.SkipWithError("some tiles were not found");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * pyramid.numTiles());
}
BENCHMARK(BM_CheckPyramid)->ArgName("jobs")->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
