#include "check/TileChecker.h"
#include "check/DirectoryListing.h"
#include "check/LevelLayout.h"
#include "check/ListingCache.h"
#include "check/NameReadBack.h"
#include "check/SharedDirectorySplit.h"
#include "check/TileRange.h"
#include "check/TileStatus.h"
#include "krdbmdefs.h"
#include "krdbmlimits.h"
#include "session/HostGridDataset.h"
#include "TilesError.h"
#include "zuNotify.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

namespace tiles {

namespace {

// Candidate paths are built in a buffer of this size, room to spare over
// the module's own (krDBMLimits::kPathCapacity).
const unsigned int kPathCapacity = 4096;
const int kMaxCandidates = krDBMLimits::kMaxCandidates;
const std::chrono::milliseconds kProgressInterval(100);
// Tiles whose first candidate is looked up at once.
const std::size_t kBatch = DirectoryListing::kMaxBatch;

// The checked tiles of one level of one dataset, cut into lines.
struct LevelWork {
    std::size_t dataset;
    std::size_t level;
    TileRange tiles;
    LevelLayout layout;
    std::uint64_t firstLine;
    std::uint64_t numLines;
};

std::string tileText(int level, int column, int row)
{
    return "(" + std::to_string(level) + ", " + std::to_string(column) + ", " + std::to_string(row) + ")";
}

// Everything the threads share.
class SharedCheck {
public:
    SharedCheck(const std::vector<const HostGridDataset*>& datasets, CheckReport& report,
                const TileChecker::Options& options)
        : datasets(datasets), report(report), options(options),
          listings(2 * static_cast<std::uint64_t>(options.jobs) + 8, static_cast<std::uint64_t>(options.jobs)),
          nextProgress(std::chrono::steady_clock::now().time_since_epoch().count())
    {
    }

    void fail(const std::string& message)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (error.empty())
            error = message;
        stop = true;
    }

    void markNotAccessible(LevelCheck& level, std::uint64_t index, const std::string& reason)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (level.notAccessible.empty())
            level.notAccessible = TileBitset(level.numTiles());
        if (level.notAccessibleReason.empty())
            level.notAccessibleReason = reason;
        level.notAccessible.set(index);
    }

    void lineDone(TileCount tiles)
    {
        const TileCount total = done += tiles;
        if (!options.progress)
            return;
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        long long next = nextProgress.load();
        if (now.count() < next ||
            !nextProgress.compare_exchange_strong(
                next, (now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(kProgressInterval))
                          .count()))
            return;
        std::lock_guard<std::mutex> lock(progressMutex);
        options.progress(total);
    }

    // A copy of dataset `index` for one thread; copies are made and
    // dropped one at a time, since the source's shared parts are counted.
    void copyDataset(std::unique_ptr<HostGridDataset>& copy, std::size_t index)
    {
        std::lock_guard<std::mutex> lock(copyMutex);
        copy.reset();
        copy.reset(new HostGridDataset(*datasets[index]));
    }
    void dropDataset(std::unique_ptr<HostGridDataset>& copy)
    {
        std::lock_guard<std::mutex> lock(copyMutex);
        copy.reset();
    }

    const std::vector<const HostGridDataset*>& datasets;
    CheckReport& report;
    const TileChecker::Options& options;
    std::vector<LevelWork> levels;
    std::uint64_t numLines = 0;
    std::atomic<std::uint64_t> nextLine{0};
    std::atomic<bool> stop{false};
    ListingCache listings;

private:
    std::mutex mutex;
    std::string error;
    std::mutex copyMutex;
    std::mutex progressMutex;
    std::atomic<TileCount> done{0};
    std::atomic<long long> nextProgress;

public:
    const std::string& firstError() const { return error; }
};

// One thread's work: lines taken in turn until none is left.
class Worker {
public:
    explicit Worker(SharedCheck& shared) : m_shared(shared) {}

    void run()
    {
        try {
            std::size_t levelIndex = 0;
            for (std::uint64_t line = m_shared.nextLine++; line < m_shared.numLines && !m_shared.stop;
                 line = m_shared.nextLine++) {
                while (line >= m_shared.levels[levelIndex].firstLine + m_shared.levels[levelIndex].numLines)
                    ++levelIndex;
                checkLine(m_shared.levels[levelIndex], line);
            }
        } catch (const Error& error) {
            m_shared.fail(error.what());
        } catch (const std::bad_alloc&) {
            m_shared.fail("not enough memory for the check");
        } catch (const std::exception& error) {
            m_shared.fail(error.what());
        }
        dropMemos();
        m_shared.dropDataset(m_copy);
    }

private:
    struct Memo {
        std::string directory;
        ListingCache::Listing listing;
    };

    void checkLine(const LevelWork& work, std::uint64_t line)
    {
        if (m_copyOf != work.dataset || !m_copy) {
            m_shared.copyDataset(m_copy, work.dataset);
            m_copyOf = work.dataset;
        }
        LevelCheck& level = m_shared.report.datasets[work.dataset].levels[work.level];
        // The line's column (or row), and its first row (or column).
        const TileRange& tiles = work.tiles;
        const bool byColumns = work.layout.byColumns;
        const int index = static_cast<int>(line - work.firstLine) + (byColumns ? tiles.firstColumn : tiles.firstRow);
        const int first = byColumns ? tiles.firstRow : tiles.firstColumn;
        const int length = static_cast<int>(byColumns ? tiles.numRows() : tiles.numColumns());
        m_line = line;
        m_numCandidates = countCandidates(level, byColumns ? index : first, byColumns ? first : index);
        if (m_shared.options.method == CheckMethod::kList) {
            // Listings are asked for again per line, so that the cache sees
            // which lines still use them.
            dropMemos();
            m_shared.listings.release(line);
            for (int start = 0; start < length; start += static_cast<int>(kBatch))
                checkBatch(work, level, index, first + start, std::min(length - start, static_cast<int>(kBatch)));
        } else {
            for (int i = first; i < first + length; ++i) {
                const int column = byColumns ? index : i;
                const int row = byColumns ? i : index;
                checkTile(work, level, column, row, 0, TileState::kMissing, std::string());
            }
        }
        m_shared.lineDone(static_cast<TileCount>(length));
    }

    // Tiles `start` to `start + count - 1` of line `index`, listed method:
    // the first candidate of all of them is looked up at once, the others
    // (rarely needed) one by one.
    void checkBatch(const LevelWork& work, LevelCheck& level, int index, int start, int count)
    {
        struct Tile {
            int column;
            int row;
            bool probe;  // answered by the listing's lookup
            TileState state;
            std::string reason;
            const DirectoryListing* listing;
        };
        Tile tiles[kBatch];
        const char* names[kBatch];
        std::size_t lengths[kBatch];
        DirectoryListing::Answer answers[kBatch];
        for (int j = 0; j < count; ++j) {
            Tile& tile = tiles[j];
            tile.column = work.layout.byColumns ? index : start + j;
            tile.row = work.layout.byColumns ? start + j : index;
            tile.probe = false;
            tile.state = TileState::kMissing;
            tile.listing = nullptr;
            char* path = &m_batchPaths[static_cast<std::size_t>(j) * kPathCapacity];
            if (!candidatePath(work, level, tile.column, tile.row, 0, path) ||
                knownAbsent(0, path, work.layout.sharedDepth))
                continue;
            if (work.layout.oneDirectoryPerTile) {
                tile.state = TileStatus::query(path, tile.reason);
                continue;
            }
            const char* name = nullptr;
            tile.listing = listingFor(0, path, name);
            if (!tile.listing) {
                tile.state = TileStatus::query(path, tile.reason);
            } else if (tile.listing->status() == DirectoryListing::kListed) {
                tile.probe = true;
                names[j] = name;
                lengths[j] = std::strlen(name);
            } else if (tile.listing->status() == DirectoryListing::kUnlistable) {
                tile.state = TileStatus::query(path, tile.reason);
            }
        }
        // Runs of tiles in one directory, each run looked up at once.
        for (int j = 0; j < count;) {
            if (!tiles[j].probe) {
                ++j;
                continue;
            }
            int end = j + 1;
            while (end < count && tiles[end].probe && tiles[end].listing == tiles[j].listing)
                ++end;
            tiles[j].listing->findMany(names + j, lengths + j, static_cast<std::size_t>(end - j), answers + j);
            for (int k = j; k < end; ++k) {
                if (answers[k] == DirectoryListing::kEntry)
                    tiles[k].state = TileState::kFound;
                else if (answers[k] == DirectoryListing::kLinkEntry)
                    tiles[k].state =
                        TileStatus::query(&m_batchPaths[static_cast<std::size_t>(k) * kPathCapacity], tiles[k].reason);
            }
            j = end;
        }
        for (int j = 0; j < count; ++j) {
            const Tile& tile = tiles[j];
            if (tile.state == TileState::kFound)
                level.found.set(level.index(tile.column, tile.row));
            else
                checkTile(work, level, tile.column, tile.row, 1, tile.state, tile.reason);
        }
        m_batchListings.clear();
    }

    // How many candidate paths a tile has: one per non-empty search
    // directory and the root, the same for every tile whose name can be
    // built. Counted once per line, so that a missing tile's search ends
    // without asking for a candidate past the last.
    int countCandidates(const LevelCheck& level, int column, int row)
    {
        int count = 0;
        for (; count < kMaxCandidates; ++count) {
            m_path[0] = '\x01';
            if (m_copy->getCandidatePath(level.level, column, row, count, m_path, kPathCapacity) != KR_SUCCESS &&
                m_path[0] != '\0')
                break;
        }
        // Without a name the first tile's check reports it.
        return count == 0 ? 1 : count;
    }

    // Candidate `candidate` of the tile in `path`; false when there is none
    // (past the last, or one that does not fit and so is not tried).
    // Throws Error when the tile builds no file name.
    bool candidatePath(const LevelWork& work, const LevelCheck& level, int column, int row, int candidate,
                       char* path)
    {
        path[0] = '\x01';
        if (m_copy->getCandidatePath(level.level, column, row, candidate, path, kPathCapacity) == KR_SUCCESS)
            return true;
        if (candidate == 0 && path[0] != '\0')
            throw Error("dataset " + m_shared.report.datasets[work.dataset].name + ", level " +
                        std::to_string(level.level) + ": " +
                        m_copy->noNameText(tileText(level.level, column, row)));
        return false;
    }

    // The tile's candidates from `first` on, after those before it came to
    // `state` (with `reason`): found at the first that exists; else not
    // accessible when some path was refused, else missing.
    void checkTile(const LevelWork& work, LevelCheck& level, int column, int row, int first, TileState state,
                   std::string reason)
    {
        for (int candidate = first; state != TileState::kFound && candidate < m_numCandidates; ++candidate) {
            if (!candidatePath(work, level, column, row, candidate, m_path)) {
                if (m_path[0] == '\0')
                    continue;  // a path that does not fit is not tried, as getFilename skips it
                break;
            }
            std::string why;
            const TileState answer = answerFor(work, candidate, why);
            if (answer == TileState::kFound || (answer == TileState::kNotAccessible && state == TileState::kMissing)) {
                state = answer;
                reason = why;
            }
        }
        const std::uint64_t index = level.index(column, row);
        if (state == TileState::kFound)
            level.found.set(index);
        else if (state == TileState::kNotAccessible)
            m_shared.markNotAccessible(level, index, reason);
    }

    // What m_path's candidate came to, by the level's way of asking.
    TileState answerFor(const LevelWork& work, int candidate, std::string& why)
    {
        if (m_shared.options.method == CheckMethod::kStat)
            return TileStatus::query(m_path, why);
        if (knownAbsent(candidate, m_path, work.layout.sharedDepth))
            return TileState::kMissing;
        if (work.layout.oneDirectoryPerTile)
            return TileStatus::query(m_path, why);
        return lookUp(candidate, why);
    }

    // Points `memo` at the listing of the first `length` characters of
    // `path` (a directory ending with "/", or ""); true when it was asked
    // for anew.
    bool remember(Memo& memo, const char* path, std::size_t length)
    {
        if (memo.listing && memo.directory.size() == length && std::memcmp(memo.directory.data(), path, length) == 0)
            return false;
        memo.directory.assign(path, length);
        memo.listing = m_shared.listings.get(memo.directory, m_line);
        return true;
    }

    void dropMemos()
    {
        for (Memo* memos : {m_memos, m_sharedMemos}) {
            for (int i = 0; i < kMaxCandidates; ++i)
                memos[i] = Memo();
        }
    }

    // The listing of the directory of `path`, with `name` pointing at the
    // name in it; null for a name a listing does not answer for ("", ".",
    // "..").
    const DirectoryListing* listingFor(int candidate, const char* path, const char*& name)
    {
        const char* slash = std::strrchr(path, '/');
        name = slash ? slash + 1 : path;
        if (!DirectoryListing::answersFor(name, std::strlen(name)))
            return nullptr;
        Memo& memo = m_memos[candidate % kMaxCandidates];
        // Kept until the batch is done, though the memo may move on.
        if (remember(memo, path, static_cast<std::size_t>(name - path)))
            m_batchListings.push_back(memo.listing);
        return memo.listing.get();
    }

    // Whether the listing of the directory `depth` components above the end
    // of `path` (the one the tiles of the line share) shows that the path
    // cannot exist: that directory does not exist, or the next component of
    // the path is not in it or is neither a directory nor a link. The status
    // query would then fail with ENOENT or ENOTDIR, so the path is missing
    // without a read of its own directory or a query: a directory that does
    // not exist is learnt once, from its parent, not once per tile.
    bool knownAbsent(int candidate, const char* path, int depth)
    {
        SharedDirectorySplit split;
        if (depth < 2 || !SharedDirectorySplit::of(path, depth, split))
            return false;
        Memo& memo = m_sharedMemos[candidate % kMaxCandidates];
        remember(memo, path, split.directoryLength);
        switch (memo.listing->status()) {
        case DirectoryListing::kAbsent:
            return true;
        case DirectoryListing::kUnlistable:
            return false;
        case DirectoryListing::kListed:
            break;
        }
        return !memo.listing->mayBeDirectory(split.component, split.componentLength);
    }

    // The answer for m_path from its directory's listing.
    TileState lookUp(int candidate, std::string& why)
    {
        const char* name = nullptr;
        const DirectoryListing* listing = listingFor(candidate, m_path, name);
        if (!listing)
            return TileStatus::query(m_path, why);
        switch (listing->status()) {
        case DirectoryListing::kAbsent:
            return TileState::kMissing;
        case DirectoryListing::kUnlistable:
            return TileStatus::query(m_path, why);
        case DirectoryListing::kListed:
            break;
        }
        switch (listing->find(name, std::strlen(name))) {
        case DirectoryListing::kNoEntry:
            return TileState::kMissing;
        case DirectoryListing::kEntry:
            return TileState::kFound;
        case DirectoryListing::kLinkEntry:
            break;
        }
        return TileStatus::query(m_path, why);
    }

    SharedCheck& m_shared;
    std::unique_ptr<HostGridDataset> m_copy;
    std::size_t m_copyOf = 0;
    std::uint64_t m_line = 0;
    int m_numCandidates = 1;
    // The last directory asked for at each candidate position, and the
    // last shared directory above the tiles' own.
    Memo m_memos[kMaxCandidates];
    Memo m_sharedMemos[kMaxCandidates];
    std::vector<ListingCache::Listing> m_batchListings;
    char m_path[kPathCapacity];
    std::vector<char> m_batchPaths = std::vector<char>(kBatch * kPathCapacity);
};

// Says with -v which way each dataset's names take with the list method.
void tellWays(const std::vector<const HostGridDataset*>& datasets, const CheckReport& report,
              const std::vector<std::vector<bool>>& readBack)
{
    for (std::size_t d = 0; d < report.datasets.size(); ++d) {
        const DatasetCheck& check = report.datasets[d];
        HostGridDataset dataset(*datasets[d]);
        const std::string why = NameReadBack::whyNot(dataset);
        if (!why.empty()) {
            zuNotify::print(zuNotify::kInfo, nullptr, "dataset %s: a name built per tile (%s)", check.name.c_str(),
                            why.c_str());
            continue;
        }
        std::string built;
        for (std::size_t l = 0; l < check.levels.size(); ++l) {
            if (!readBack[d][l] && !check.levels[l].checked.clippedTo(check.levels[l].columns, check.levels[l].rows).empty())
                built += (built.empty() ? "" : ", ") + std::to_string(check.levels[l].level);
        }
        if (built.empty())
            zuNotify::print(zuNotify::kInfo, nullptr, "dataset %s: names read back from the directories",
                            check.name.c_str());
        else
            zuNotify::print(zuNotify::kInfo, nullptr,
                            "dataset %s: names read back from the directories, built per tile at level %s",
                            check.name.c_str(), built.c_str());
    }
}

}  // namespace

void TileChecker::run(const std::vector<const HostGridDataset*>& datasets, CheckReport& report,
                      const Options& options)
{
    SharedCheck shared(datasets, report, options);
    report.method = options.method;
    // The levels whose names are read back: with the list method, those
    // not left to status queries.
    std::vector<std::vector<bool>> readBack(report.datasets.size());
    std::vector<LevelWork> work;
    for (std::size_t d = 0; d < report.datasets.size(); ++d) {
        HostGridDataset probe(*datasets[d]);
        DatasetCheck& dataset = report.datasets[d];
        readBack[d].assign(dataset.levels.size(), false);
        for (std::size_t l = 0; l < dataset.levels.size(); ++l) {
            LevelCheck& level = dataset.levels[l];
            level.method = options.method;
            // Only the tiles that meet the data area; the others are outside.
            const TileRange checked = level.checked.clippedTo(level.columns, level.rows);
            if (checked.empty())
                continue;
            const LevelLayout layout = LevelLayout::of(checked, [&](int column, int row, std::string& path) {
                char text[kPathCapacity];
                if (probe.getCandidatePath(level.level, column, row, 0, text, sizeof text) != KR_SUCCESS)
                    return false;
                path = text;
                return true;
            });
            if (layout.oneDirectoryPerTile)
                level.method = CheckMethod::kStat;
            readBack[d][l] = level.method == CheckMethod::kList;
            const std::uint64_t lines = layout.byColumns ? checked.numColumns() : checked.numRows();
            work.push_back({d, l, checked, layout, 0, lines});
        }
    }
    if (options.method == CheckMethod::kList) {
        NameReadBack::run(datasets, report, options, readBack);
        tellWays(datasets, report, readBack);
    }
    for (LevelWork& level : work) {
        if (readBack[level.dataset][level.level]) {
            shared.lineDone(report.datasets[level.dataset].levels[level.level].numChecked());
            continue;
        }
        level.firstLine = shared.numLines;
        shared.levels.push_back(level);
        shared.numLines += level.numLines;
    }

    const int jobs = options.jobs < 1 ? 1 : options.jobs;
    std::vector<std::unique_ptr<Worker>> workers;
    for (int i = 0; i < jobs; ++i)
        workers.emplace_back(new Worker(shared));
    std::vector<std::thread> threads;
    try {
        for (int i = 1; i < jobs; ++i)
            threads.emplace_back(&Worker::run, workers[static_cast<std::size_t>(i)].get());
    } catch (const std::system_error& error) {
        shared.stop = true;
        for (std::thread& thread : threads)
            thread.join();
        throw Error(std::string("cannot start ") + std::to_string(jobs) + " threads (" + error.what() + ")");
    }
    // This thread is one of the workers; the others report by finishing.
    workers[0]->run();
    for (std::thread& thread : threads)
        thread.join();
    if (!shared.firstError().empty())
        throw Error(shared.firstError());
}

}  // namespace tiles
