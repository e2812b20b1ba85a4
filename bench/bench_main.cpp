// Runs the benchmarks inside one module session; the temporary file trees
// and the module are released before the program ends.
#include "benchenvironment.h"

#include <benchmark/benchmark.h>

#include <cstdio>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchEnvironment environment;
    if (!environment.host().ready()) {
        std::fprintf(stderr, "the module could not be initialised\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
