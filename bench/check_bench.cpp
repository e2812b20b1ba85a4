// The check job as krdbm-tiles runs it: every tile of a generated pyramid
// checked by the tool's engine (TileChecker), with each method, in one and
// four threads, on both layouts of the pyramid; and the ratios the listing
// method is held to, each from alternating turns of its two ways.
#include "benchenvironment.h"
#include "benchgrid.h"
#include "check/CheckReport.h"
#include "check/TileChecker.h"
#include "krdbmdefs.h"
#include "pairedturns.h"
#include "pyramid.h"
#include "session/HostGridDataset.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The state of a fresh check of `pyramid`: the report's levels with clear sets.
tiles::CheckReport freshReport(const Pyramid& pyramid)
{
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
    return report;
}

// A check of the pyramid of `layout`, ready to run: its grid dataset
// configured as the tool configures it.
class PyramidCheck {
public:
    explicit PyramidCheck(Pyramid::Layout layout) : m_pyramid(BenchEnvironment::current().pyramid(layout)) {}

    // Empty when the check can run, else why not.
    const char* setUp()
    {
        if (!m_pyramid.ready())
            return "the pyramid could not be made";
        GridSettings settings;
        settings.pattern = m_pyramid.pattern();
        settings.levels = m_pyramid.levels();
        settings.rootPath = m_pyramid.directory();
        m_grid.reset(new BenchGrid(BenchEnvironment::current().host(), settings));
        if (!m_grid->ready())
            return "the grid dataset could not be configured";
        m_dataset.reset(new tiles::HostGridDataset(m_grid->records().grid()));
        if (m_dataset->preConfigure() != KR_SUCCESS)
            return "the host's grid dataset could not be configured";
        return "";
    }

    // Runs the check on `report` (from freshReport); false when a tile was
    // not found.
    bool run(tiles::CheckReport& report, tiles::CheckMethod method, int jobs) const
    {
        const std::vector<const tiles::HostGridDataset*> datasets{m_dataset.get()};
        tiles::TileChecker::Options options;
        options.method = method;
        options.jobs = jobs;
        tiles::TileChecker::run(datasets, report, options);
        return report.numFound() == static_cast<tiles::TileCount>(m_pyramid.numTiles());
    }

    const Pyramid& pyramid() const { return m_pyramid; }

private:
    const Pyramid& m_pyramid;
    std::unique_ptr<BenchGrid> m_grid;
    std::unique_ptr<tiles::HostGridDataset> m_dataset;
};

void BM_CheckPyramid(benchmark::State& state, tiles::CheckMethod method, Pyramid::Layout layout)
{
    PyramidCheck check(layout);
    const char* error = check.setUp();
    if (*error) {
        state.SkipWithError(error);
        return;
    }
    const int jobs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        tiles::CheckReport report = freshReport(check.pyramid());
        state.ResumeTiming();
        if (!check.run(report, method, jobs)) {
            state.SkipWithError("some tiles were not found");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * check.pyramid().numTiles());
}

// Two ways of checking one pyramid in alternating turns, a whole check each;
// the counter "ratio" is the first way's time over the second's.
struct CheckWay {
    tiles::CheckMethod method;
    int jobs;
};
void BM_CheckRatio(benchmark::State& state, Pyramid::Layout layout, CheckWay first, CheckWay second)
{
    PyramidCheck check(layout);
    const char* error = check.setUp();
    if (*error) {
        state.SkipWithError(error);
        return;
    }
    bool allFound = true;
    // Each check starts from a fresh report; making it (microseconds) is
    // timed with the check.
    tiles::CheckReport report;
    const auto checkWith = [&](const CheckWay way) {
        return [&, way] {
            report = freshReport(check.pyramid());
            allFound &= check.run(report, way.method, way.jobs);
        };
    };
    PairedTurns turns(state);
    for (auto _ : state)
        turns.turn(checkWith(first), checkWith(second));
    if (!allFound)
        state.SkipWithError("some tiles were not found");
    turns.report("ratio");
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

const CheckWay kStatOneJob{kStat, 1};
const CheckWay kListOneJob{kList, 1};
const CheckWay kListFourJobs{kList, 4};
BENCHMARK_CAPTURE(BM_CheckRatio, stat_over_list_rows, Pyramid::kRowDirectories, kStatOneJob, kListOneJob)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CheckRatio, stat_over_list_flat, Pyramid::kLevelDirectories, kStatOneJob, kListOneJob)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CheckRatio, jobs1_over_jobs4_rows, Pyramid::kRowDirectories, kListOneJob, kListFourJobs)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
