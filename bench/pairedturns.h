#ifndef KRDBM_BENCH_PAIREDTURNS_H
#define KRDBM_BENCH_PAIREDTURNS_H

#include <benchmark/benchmark.h>

#include <chrono>

// Two pieces of work timed in alternating turns inside one benchmark, their
// ratio reported as a counter. A virtual machine's speed drifts by 10 to
// 20 % over seconds, so two benchmarks run one after the other can differ by
// that much for no reason of their own; turns run close together see the
// same drift, and the ratio of their sums keeps little of it. Each call runs
// the turns in the order first, second, second, first: neither always runs
// on what the other left behind, and a steady drift weighs on both alike,
// however few iterations a repetition has.
class PairedTurns {
public:
    explicit PairedTurns(benchmark::State& state) : m_state(state) {}

    // Two turns of each; call once per benchmark iteration.
    template <class First, class Second>
    void turn(First&& first, Second&& second)
    {
        m_firstTime += timed(first);
        m_secondTime += timed(second);
        m_secondTime += timed(second);
        m_firstTime += timed(first);
    }

    // Sets the counter `name` to the first work's time over the second's.
    void report(const char* name)
    {
        if (m_secondTime.count() > 0)
            m_state.counters[name] = std::chrono::duration<double>(m_firstTime) / m_secondTime;
    }

private:
    using Clock = std::chrono::steady_clock;

    template <class Work>
    static Clock::duration timed(Work& work)
    {
        const Clock::time_point start = Clock::now();
        work();
        return Clock::now() - start;
    }

    benchmark::State& m_state;
    Clock::duration m_firstTime{};
    Clock::duration m_secondTime{};
};

#endif
