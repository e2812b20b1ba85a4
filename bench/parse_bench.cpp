// Parsing filename patterns of N tokens.
#include "gridrecords.h"
#include "testgriddataset.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The example pattern's pieces, repeated until the pattern has N tokens.
std::string patternOf(int tokens)
{
    const char* const pieces[4] = {"L%02d$(LEVEL)", "/R$(ROW)", "_C$(COL)", ".$(FILEFORMAT)"};
    std::string pattern;
    for (int i = 0; i < tokens; ++i)
        pattern += pieces[i % 4];
    return pattern;
}

void BM_ParseNameFormat(benchmark::State& state)
{
    GridRecords records;
    records.setPattern(patternOf(static_cast<int>(state.range(0))).c_str());
    TestGridDataset dataset(records.grid());
    for (auto _ : state) {
        if (!dataset.ParseNameFormat()) {
            state.SkipWithError("the pattern was not parsed");
            break;
        }
    }
}
BENCHMARK(BM_ParseNameFormat)->Arg(1)->Arg(4)->Arg(16)->Arg(64);

}  // namespace
