// Tile filename resolution against its floor, the bare status queries of
// the same paths, and against a resolver written the obvious way.
#include "benchenvironment.h"
#include "benchgrid.h"
#include "krdbmdefs.h"
#include "krdbmlimits.h"
#include "naiveresolver.h"
#include "pairedturns.h"
#include "tiletree.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Visit i + 1 after visit i, round the tree's tiles.
inline void advance(std::size_t& i, std::size_t count)
{
    if (++i == count)
        i = 0;
}

GridSettings firstDirSettings(const TileTree& tree)
{
    GridSettings settings;
    settings.pattern = TileTree::kPattern;
    for (int level = 0; level < TileTree::kLevels; ++level)
        settings.levels.emplace_back(1 << level, 1 << level);
    settings.searchDirectories[0] = tree.hitDirectory();
    settings.rootPath = tree.rootDirectory();
    return settings;
}

GridSettings rootAfterMissesSettings(const TileTree& tree)
{
    GridSettings settings = firstDirSettings(tree);
    for (int i = 0; i < 3; ++i)
        settings.searchDirectories[i] = tree.missDirectory(i);
    return settings;
}

void BM_StatOnly(benchmark::State& state)
{
    const TileTree& tree = BenchEnvironment::current().tileTree();
    const std::size_t count = tree.tiles().size();
    std::size_t i = 0;
    for (auto _ : state) {
        struct stat status;
        const int result = stat(tree.hitPath(i), &status);
        benchmark::DoNotOptimize(result);
        advance(i, count);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_StatOnly_x4(benchmark::State& state)
{
    const TileTree& tree = BenchEnvironment::current().tileTree();
    const std::size_t count = tree.tiles().size();
    std::size_t i = 0;
    for (auto _ : state) {
        struct stat status;
        int found = 0;
        for (int miss = 0; miss < 3; ++miss)
            found += stat(tree.missPath(i, miss), &status) == 0;
        found += stat(tree.rootPath(i), &status) == 0;
        benchmark::DoNotOptimize(found);
        advance(i, count);
    }
    state.SetItemsProcessed(state.iterations());
}

// `resolve(dataset, tile, out, size)` for one tile after the other, round
// the tree; a result other than KR_SUCCESS stops the benchmark with
// `failure`. A template, so that the call inlines into the loop as a direct
// call would.
template <class Resolve>
void runOverTiles(benchmark::State& state, const GridSettings& settings, const char* failure, Resolve resolve)
{
    const TileTree& tree = BenchEnvironment::current().tileTree();
    BenchGrid grid(BenchEnvironment::current().host(), settings);
    if (!grid.ready()) {
        state.SkipWithError("the grid dataset could not be configured");
        return;
    }
    krDBMGridDataset& dataset = grid.dataset();
    const std::size_t count = tree.tiles().size();
    std::size_t i = 0;
    char out[krDBMLimits::kPathCapacity];
    for (auto _ : state) {
        if (resolve(dataset, tree.tiles()[i], out, static_cast<unsigned int>(sizeof(out))) != KR_SUCCESS) {
            state.SkipWithError(failure);
            break;
        }
        benchmark::DoNotOptimize(out);
        advance(i, count);
    }
    state.SetItemsProcessed(state.iterations());
}

void runGetFilename(benchmark::State& state, const GridSettings& settings)
{
    runOverTiles(state, settings, "a tile was not found",
                 [](krDBMGridDataset& dataset, const TileTree::Tile& tile, char* out, unsigned int size) {
                     return dataset.getFilename(tile.level, tile.col, tile.row, out, size);
                 });
}

void BM_GetFilename_FirstDirHit(benchmark::State& state)
{
    runGetFilename(state, firstDirSettings(BenchEnvironment::current().tileTree()));
}

void BM_GetFilename_RootHitAfterMisses(benchmark::State& state)
{
    runGetFilename(state, rootAfterMissesSettings(BenchEnvironment::current().tileTree()));
}

// getFilename and the bare status queries in alternating turns of kTurn
// tiles, each turn on the tiles after the last turn's, so that both sides
// go round the same tiles alike; the counter "ratio" is getFilename's time
// over the queries'. Argument 0: each tile is found in the first directory (one query);
// 1: in the root after three empty search directories (four queries).
void BM_GetFilenameOverStat(benchmark::State& state)
{
    const std::size_t kTurn = 256;
    const TileTree& tree = BenchEnvironment::current().tileTree();
    const bool afterMisses = state.range(0) == 1;
    BenchGrid grid(BenchEnvironment::current().host(),
                   afterMisses ? rootAfterMissesSettings(tree) : firstDirSettings(tree));
    if (!grid.ready()) {
        state.SkipWithError("the grid dataset could not be configured");
        return;
    }
    krDBMGridDataset& dataset = grid.dataset();
    const std::size_t count = tree.tiles().size();
    std::size_t first = 0;
    bool allFound = true;
    char out[krDBMLimits::kPathCapacity];
    const auto resolve = [&] {
        std::size_t i = first;
        for (std::size_t n = 0; n < kTurn; ++n, advance(i, count)) {
            const TileTree::Tile& tile = tree.tiles()[i];
            allFound &= dataset.getFilename(tile.level, tile.col, tile.row, out, sizeof(out)) == KR_SUCCESS;
            benchmark::DoNotOptimize(out);
        }
        first = i;
    };
    const auto query = [&] {
        std::size_t i = first;
        for (std::size_t n = 0; n < kTurn; ++n, advance(i, count)) {
            struct stat status;
            int found = 0;
            if (afterMisses) {
                for (int miss = 0; miss < 3; ++miss)
                    found += stat(tree.missPath(i, miss), &status) == 0;
                found += stat(tree.rootPath(i), &status) == 0;
            } else {
                found += stat(tree.hitPath(i), &status) == 0;
            }
            benchmark::DoNotOptimize(found);
        }
        first = i;
    };
    PairedTurns turns(state);
    for (auto _ : state)
        turns.turn(resolve, query);
    if (!allFound)
        state.SkipWithError("a tile was not found");
    turns.report("ratio");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTurn));
}

void BM_NaiveResolver(benchmark::State& state)
{
    const TileTree& tree = BenchEnvironment::current().tileTree();
    const NaiveResolver resolver(TileTree::kPattern, {tree.hitDirectory(), tree.rootDirectory()}, "dds");
    const std::size_t count = tree.tiles().size();
    std::size_t i = 0;
    for (auto _ : state) {
        const TileTree::Tile& tile = tree.tiles()[i];
        const std::string path = resolver.resolve(tile.level, tile.col, tile.row);
        if (path.empty()) {
            state.SkipWithError("a tile was not found");
            break;
        }
        benchmark::DoNotOptimize(path.data());
        advance(i, count);
    }
    state.SetItemsProcessed(state.iterations());
}

// The name and first path alone (no status query), for one pattern of each
// kind of token in the same place: 0 the row from the south edge, 1 from the
// north edge ("$(ROW_R)"), 2 the column's thousands ("$(COL/1000%1000)"),
// 3 a quadkey in place of row and column.
void BM_CandidatePath(benchmark::State& state)
{
    const char* const patterns[] = {
        TileTree::kPattern,
        "L%02d$(LEVEL)/R$(ROW_R)_C$(COL).$(FILEFORMAT)",
        "L%02d$(LEVEL)/R$(ROW)_C$(COL/1000%1000).$(FILEFORMAT)",
        "L%02d$(LEVEL)/$(QUADKEY).$(FILEFORMAT)",
    };
    GridSettings settings = firstDirSettings(BenchEnvironment::current().tileTree());
    settings.pattern = patterns[state.range(0)];
    runOverTiles(state, settings, "no candidate path",
                 [](krDBMGridDataset& dataset, const TileTree::Tile& tile, char* out, unsigned int size) {
                     return dataset.getCandidatePath(tile.level, tile.col, tile.row, 0, out, size);
                 });
}

// A name read back into its tile: the first candidate path's name, with
// the patterns above.
void BM_TileAddress(benchmark::State& state)
{
    const char* const patterns[] = {
        TileTree::kPattern,
        "L%02d$(LEVEL)/R$(ROW_R)_C$(COL).$(FILEFORMAT)",
        "L%02d$(LEVEL)/R$(ROW/1000)_%03d$(ROW%1000)_C$(COL/1000)_%03d$(COL%1000).$(FILEFORMAT)",
        "L%02d$(LEVEL)/$(QUADKEY).$(FILEFORMAT)",
    };
    const TileTree& tree = BenchEnvironment::current().tileTree();
    GridSettings settings = firstDirSettings(tree);
    settings.searchDirectories[0].clear();
    settings.rootPath.clear();
    settings.pattern = patterns[state.range(0)];
    BenchGrid grid(BenchEnvironment::current().host(), settings);
    if (!grid.ready()) {
        state.SkipWithError("the grid dataset could not be configured");
        return;
    }
    krDBMGridDataset& dataset = grid.dataset();
    // The names of the first tiles, built once.
    const std::size_t count = std::min<std::size_t>(tree.tiles().size(), 4096);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        const TileTree::Tile& tile = tree.tiles()[i];
        char out[krDBMLimits::kPathCapacity];
        if (dataset.getCandidatePath(tile.level, tile.col, tile.row, 0, out, sizeof(out)) != KR_SUCCESS) {
            state.SkipWithError("no candidate path");
            return;
        }
        names.emplace_back(out);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        int level = 0;
        int col = 0;
        int row = 0;
        if (dataset.getTileAddress(names[i].c_str(), &level, &col, &row) != KR_SUCCESS) {
            state.SkipWithError("a name was not read back");
            break;
        }
        benchmark::DoNotOptimize(level + col + row);
        advance(i, count);
    }
    state.SetItemsProcessed(state.iterations());
}

// In the order of the report: each floor next to what it bounds.
BENCHMARK(BM_StatOnly);
BENCHMARK(BM_GetFilename_FirstDirHit);
BENCHMARK(BM_GetFilename_RootHitAfterMisses);
BENCHMARK(BM_StatOnly_x4);
BENCHMARK(BM_GetFilenameOverStat)->ArgName("afterMisses")->Arg(0)->Arg(1);
BENCHMARK(BM_NaiveResolver);
BENCHMARK(BM_CandidatePath)->ArgName("pattern")->DenseRange(0, 3);
BENCHMARK(BM_TileAddress)->ArgName("pattern")->DenseRange(0, 3);

}  // namespace
