#ifndef KRDBM_BENCH_BENCHENVIRONMENT_H
#define KRDBM_BENCH_BENCHENVIRONMENT_H

#include "modulehost.h"

#include <memory>

class Pyramid;
class TileTree;

// What the benchmarks share: the module, entered once, and the two file
// trees, each made on first use and removed when the environment ends.
class BenchEnvironment {
public:
    BenchEnvironment();
    ~BenchEnvironment();
    BenchEnvironment(const BenchEnvironment&) = delete;
    BenchEnvironment& operator=(const BenchEnvironment&) = delete;

    // The environment main() runs the benchmarks in.
    static BenchEnvironment& current();

    const ModuleHost& host() const { return m_host; }
    const TileTree& tileTree();
    const Pyramid& pyramid(int layout);

private:
    ModuleHost m_host;
    std::unique_ptr<TileTree> m_tileTree;
    std::unique_ptr<Pyramid> m_pyramids[2];
};

#endif
