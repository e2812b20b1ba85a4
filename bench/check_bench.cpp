// The check job as krdbm-tiles runs it: every tile of a generated pyramid
// checked by the tool's engine (TileChecker), with each method, in one and
// four threads, on both layouts of the pyramid.
#include "CheckReport.h"
#include "HostGridDataset.h"
#include "TileChecker.h"
#include "benchenvironment.h"
#include "benchgrid.h"
#include "krdbmdefs.h"
#include "pyramid.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_CheckPyramid(benchmark::State& state, tiles::CheckMethod method, Pyramid::Layout layout)
{
    const Pyramid& pyramid = BenchEnvironment::current().pyramid(layout);
    if (!pyramid.ready()) {
        state.SkipWithError("the pyramid could not be made");
        return;
    }
    GridSettings settings;
    settings.pattern = pyramid.pattern();
    settings.levels = pyramid.levels();
    settings.rootPath = pyramid.directory();
    BenchGrid grid(BenchEnvironment::current().host(), settings);
    if (!grid.ready()) {
        state.SkipWithError("the grid dataset could not be configured");
        return;
    }
    tiles::HostGridDataset dataset(grid.records().grid());
    if (dataset.preConfigure() != KR_SUCCESS) {
        state.SkipWithError("the host's grid dataset could not be configured");
        return;
    }
    const std::vector<const tiles::HostGridDataset*> datasets{&dataset};
    tiles::TileChecker::Options options;
    options.method = method;
    options.jobs = static_cast<int>(state.range(0));

    for (auto _ : state) {
        // The state of a fresh check: the report's levels with clear sets.
        state.PauseTiming();
        tiles::CheckReport report;
        report.datasets.emplace_back();
        for (std::size_t level = 0; level < pyramid.levels().size(); ++level) {
            tiles::LevelCheck check;
            check.level = static_cast<int>(level);
            check.rows = pyramid.levels()[level].first;
            check.columns = pyramid.levels()[level].second;
            check.found = tiles::TileBitset(check.numTiles());
            report.datasets[0].levels.push_back(std::move(check));
        }
        state.ResumeTiming();
        tiles::TileChecker::run(datasets, report, options);
        if (report.numFound() != static_cast<tiles::TileCount>(pyramid.numTiles())) {
            state.SkipWithError("some tiles were not found");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * pyramid.numTiles());
}

const tiles::CheckMethod kList = tiles::CheckMethod::kList;
const tiles::CheckMethod kStat = tiles::CheckMethod::kStat;
BENCHMARK_CAPTURE(BM_CheckPyramid, list_rows, kList, Pyramid::kRowDirectories)
    ->ArgName("jobs")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CheckPyramid, stat_rows, kStat, Pyramid::kRowDirectories)
    ->ArgName("jobs")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CheckPyramid, list_flat, kList, Pyramid::kLevelDirectories)
    ->ArgName("jobs")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CheckPyramid, stat_flat, kStat, Pyramid::kLevelDirectories)
    ->ArgName("jobs")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
