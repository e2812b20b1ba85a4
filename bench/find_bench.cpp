// krDBMDatabase::find(name, n) over N registered databases of one name.
#include "benchenvironment.h"
#include "krdbmdatabase.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_FindNth(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<krDBMDatabase*> databases;
    for (int i = 0; i < count; ++i) {
        krDBMDatabase* database = BenchEnvironment::current().host().createDatabase("find-me");
        if (!database)
            break;
        databases.push_back(database);
    }
    if (static_cast<int>(databases.size()) == count) {
        // The last one of the name: a walk over all of them.
        for (auto _ : state) {
            krDBMDatabase* found = krDBMDatabase::find("find-me", count - 1);
            if (found != databases.back()) {
                state.SkipWithError("the database was not found");
                break;
            }
            benchmark::DoNotOptimize(found);
        }
    } else {
        state.SkipWithError("the databases could not be made");
    }
    for (krDBMDatabase* database : databases)
        database->unref();
}
BENCHMARK(BM_FindNth)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
