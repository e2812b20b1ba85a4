/*
 * Spreads the lookup of tiles over several threads, one row at a time. The run first lists the
 * rows to check, then gives each thread its own dataset copies, and finally polls the shared
 * counters to drive the progress bar until the workers are done. Workers write their results
 * straight into the report's bitsets, so the report must outlive the threads and is ready to read
 * only after they are joined.
 */
#include "TileChecker.h"
#include "CheckReport.h"
#include "HostGridDataset.h"
#include "ProgressBar.h"
#include "TilesError.h"
#include "krdbmdefs.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

namespace tiles {

namespace {

// One row of one level of one dataset.
struct RowTask {
    std::size_t dataset;
    std::size_t level;
    int row;
};

// The task list is complete before the first thread starts and is not changed afterwards, so
// workers read it without a lock. The members that do change are atomic.
struct SharedWork {
    std::vector<RowTask> tasks;
    std::atomic<std::size_t> next{0};
    std::atomic<long long> tilesDone{0};
    std::atomic<int> workersDone{0};
};

void checkRows(std::vector<std::unique_ptr<HostGridDataset>>& datasets, CheckReport& report, SharedWork& work)
{
    char path[4096];
    // The atomic increment gives each index to exactly one worker. An index at or past the end
    // means that no rows are left.
    for (std::size_t index = work.next++; index < work.tasks.size(); index = work.next++) {
        const RowTask& task = work.tasks[index];
        HostGridDataset& dataset = *datasets[task.dataset];
        LevelCheck& level = report.datasets[task.dataset].levels[task.level];
        // Bits are numbered row by row: with 10 columns, row 3 starts at bit 30 and its column 4
        // is bit 34.
        const std::uint64_t rowStart = level.index(0, task.row);
        const TileRange checked = level.checked.clippedTo(level.columns, level.rows);
        for (int column = checked.firstColumn; column <= checked.lastColumn; ++column) {
            if (dataset.getFilename(level.level, column, task.row, path, sizeof path) == KR_SUCCESS)
                level.found.set(rowStart + static_cast<std::uint64_t>(column));
        }
        work.tilesDone += static_cast<long long>(checked.numColumns());
    }
    // Counted even by a worker that got no row, because the run waits for as many of these as
    // there are jobs.
    ++work.workersDone;
}

}  // namespace

void TileChecker::run(const std::vector<const HostGridDataset*>& datasets, CheckReport& report, int jobs)
{
    SharedWork work;
    for (std::size_t d = 0; d < report.datasets.size(); ++d) {
        for (std::size_t l = 0; l < report.datasets[d].levels.size(); ++l) {
            const LevelCheck& level = report.datasets[d].levels[l];
            const TileRange checked = level.checked.clippedTo(level.columns, level.rows);
            for (int row = checked.firstRow; row <= checked.lastRow; ++row)
                work.tasks.push_back({d, l, row});
        }
    }

    // Each thread's own copies, made before any thread starts.
    std::vector<std::vector<std::unique_ptr<HostGridDataset>>> copies(static_cast<std::size_t>(jobs));
    for (auto& threadCopies : copies) {
        for (const HostGridDataset* dataset : datasets)
            threadCopies.emplace_back(new HostGridDataset(*dataset));
    }

    ProgressBar progress(static_cast<long long>(report.numTiles() - report.numOutside()));
    std::vector<std::thread> threads;
    try {
        // std::thread copies its arguments, so std::ref is needed for the workers to share one
        // report and one queue.
        for (auto& threadCopies : copies)
            threads.emplace_back(checkRows, std::ref(threadCopies), std::ref(report), std::ref(work));
    } catch (const std::system_error& error) {
        // Let the threads already running stop after their current row.
        work.next = work.tasks.size();
        // The threads hold references to locals of this function, and destroying a joinable thread
        // would end the program, so they are joined before the throw.
        for (std::thread& thread : threads)
            thread.join();
        throw Error(std::string("cannot start ") + std::to_string(jobs) + " threads (" + error.what() + ")");
    }
    while (work.workersDone.load() < jobs) {
        progress.update(work.tilesDone.load());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Joining also makes the workers' relaxed bit writes visible to whoever reads the report next.
    for (std::thread& thread : threads)
        thread.join();
    progress.finish();
}

}  // namespace tiles
