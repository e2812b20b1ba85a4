#include "check/NameReadBack.h"
#include "check/AlwaysInline.h"
#include "check/DirectoryScan.h"
#include "check/LevelNameReader.h"
#include "krdbmdefs.h"
#include "session/HostGridDataset.h"
#include "TilesError.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace tiles {

namespace {

// Paths are tried in a buffer of this size, as the checker builds them.
const unsigned int kPathCapacity = 4096;
// The levels of one directory whose readers are tried first, where their
// pattern's first text holds the directory's.
const std::size_t kMaxLevelsAtOnce = 64;
// The found tiles of a block, their bits set a batch at a time, each batch
// of one level: after the system's read of a large directory a level's
// words are seldom in the cache, and TileBitset::setMany loads the next
// few while it sets one.
class FoundBatch {
public:
    // `alone`: no other thread sets bits meanwhile.
    explicit FoundBatch(bool alone) : m_alone(alone) {}

    KRDBM_TILES_ALWAYS_INLINE void add(LevelCheck& check, std::uint64_t index)
    {
        if (&check != m_check || m_count == kSize) {
            flush();
            m_check = &check;
        }
        m_indexes[m_count++] = index;
    }
    // Sets the bits of the batch.
    void flush()
    {
        if (m_count > 0)
            m_check->found.setMany(m_indexes, m_count, m_alone);
        m_count = 0;
    }

private:
    static constexpr std::size_t kSize = 256;
    std::uint64_t m_indexes[kSize];
    std::size_t m_count = 0;
    LevelCheck* m_check = nullptr;
    bool m_alone;
};

// Blocks kept for reuse: a new one is memory the system gives afresh (and
// takes back when it is freed), page by page.
const std::size_t kSpareBlocks = 64;

// Where a directory's names come in the order of a walk that reads one
// directory after the other: the candidate directory's place, the level
// group's, then each directory's place in its parent's listing, then the
// block's in the directory. Strays are kept in this order, whatever thread
// read them.
using Order = std::vector<std::uint64_t>;

// One level to read: its place in the dataset's check and the texts of the
// parts of its names.
struct LevelPlan {
    std::size_t index;
    int level;
    TileRange checked;
    // Per directory part of a name (all but the last part): its text, or
    // "" where it differs from tile to tile.
    std::vector<std::string> parts;
    // Reads the level's names without the module's search, where it can.
    LevelNameReader reader;
    std::atomic<bool> failed{false};
};

// One dataset's read: its levels by the number of directory parts of
// their names.
struct DatasetRead {
    std::size_t index;
    std::vector<std::string> directories;
    std::vector<std::unique_ptr<LevelPlan>> plans;
    std::map<std::size_t, std::vector<LevelPlan*>> groups;
    std::string extension;
};

// A leaf as its strays are collected after the read, when it is closed.
struct LeafVisit {
    Order order;
    std::size_t dataset;
    std::string path;
};

// A directory that holds tiles, open while its blocks' names are taken.
struct Leaf {
    DatasetRead* dataset;
    std::vector<LevelPlan*> levels;
    std::string path;
    std::size_t nameOffset;
    Order order;
    DirectoryScan scan;
    // Its strays go to the lowest level that reaches it.
    LevelPlan* strayLevel = nullptr;
    const LeafVisit* visit = nullptr;
    // The levels whose readers may read its names, in the order they are
    // tried, each with the reading of the leaf's own text done.
    struct Reader {
        const LevelPlan* level;
        LevelNameReader::Start start;
        // Where its tiles go: the first of the leaf's levels of that number.
        LevelPlan* plan;
        LevelCheck* check;
    };
    std::vector<Reader> readers;
};

// The strays of one block of a leaf.
struct StrayRun {
    Order order;
    const LeafVisit* leaf;
    std::size_t level;
    TileCount count = 0;
    std::vector<LevelCheck::StrayFile> files;
};

struct Task {
    // A directory to read: `part` parts of the names below the candidate
    // directory, of `depth` in all.
    DatasetRead* dataset = nullptr;
    std::vector<LevelPlan*> levels;
    std::string path;
    std::size_t nameOffset = 0;
    std::size_t part = 0;
    std::size_t depth = 0;
    Order order;
    // Or a block of names of a leaf read by another thread.
    std::shared_ptr<Leaf> leaf;
    std::shared_ptr<DirectoryScan::Block> block;
    std::uint64_t blockNumber = 0;
};

std::vector<std::string> splitParts(const std::string& name)
{
    std::vector<std::string> parts(1);
    for (char c : name) {
        if (c == '/')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

bool isPlainPart(const std::string& part)
{
    return !part.empty() && part != "." && part != "..";
}

bool endsWith(const char* name, std::size_t length, const std::string& end)
{
    return !end.empty() && length >= end.size() && std::equal(end.begin(), end.end(), name + length - end.size());
}

void fail(const std::vector<LevelPlan*>& levels)
{
    for (LevelPlan* level : levels)
        level->failed = true;
}

// The read of every dataset's directories by a pool of threads.
class ReadPool {
public:
    ReadPool(const std::vector<const HostGridDataset*>& datasets, CheckReport& report,
             const NameReadBack::Options& options)
        : m_datasets(datasets), m_report(report), m_options(options)
    {
    }

    void add(Task task) { m_tasks.push_back(std::move(task)); }

    void run(int jobs)
    {
        m_jobs = std::max(jobs, 1);
        std::vector<std::thread> threads;
        try {
            for (int i = 1; i < m_jobs; ++i)
                threads.emplace_back(&ReadPool::work, this);
        } catch (const std::system_error&) {
            // Fewer threads read the same.
        }
        work();
        for (std::thread& thread : threads)
            thread.join();
        if (!m_error.empty())
            throw Error(m_error);
        collectStrays();
    }

private:
    void work()
    {
        std::map<std::size_t, std::unique_ptr<HostGridDataset>> copies;
        try {
            Task task;
            while (take(task)) {
                if (task.block) {
                    takeNames(*task.leaf, *task.block, task.blockNumber, copies);
                    keepBlock(std::move(task.block));
                } else if (task.part == task.depth)
                    readLeaf(task, copies);
                else
                    readDirectory(task);
                done();
            }
        } catch (const std::bad_alloc&) {
            stop("not enough memory for the check");
        } catch (const std::exception& error) {
            stop(error.what());
        }
        std::lock_guard<std::mutex> lock(m_copyMutex);
        copies.clear();
    }

    void stop(const std::string& message)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_error.empty())
            m_error = message;
        m_tasks.clear();
        m_busy = 0;
        m_changed.notify_all();
    }

    // The next task; false once none is left or the read stopped.
    bool take(Task& task)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_idle;
        m_changed.wait(lock, [this] { return !m_tasks.empty() || m_busy == 0 || !m_error.empty(); });
        --m_idle;
        if (m_tasks.empty() || !m_error.empty())
            return false;
        // The last added first: a walk goes deep before it goes wide, so
        // that few directories wait.
        task = std::move(m_tasks.back());
        m_tasks.pop_back();
        ++m_busy;
        return true;
    }

    void done()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_busy > 0)
            --m_busy;
        // The waiting threads need to know only when the last busy one is
        // done with no task left: a new task wakes one of them itself.
        if (m_busy == 0)
            m_changed.notify_all();
    }

    void push(Task task)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
        m_changed.notify_one();
    }

    // Whether a block read is better handed to another thread: one waits,
    // and few blocks wait already.
    bool handOff()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_idle > 0 && m_tasks.size() < 2 * static_cast<std::size_t>(m_jobs);
    }

    // A directory on the way to the leaves.
    void readDirectory(const Task& task)
    {
        std::map<std::string, std::vector<LevelPlan*>> named;
        std::vector<LevelPlan*> any;
        for (LevelPlan* level : task.levels)
            (level->parts[task.part].empty() ? any : named[level->parts[task.part]]).push_back(level);
        std::vector<Task> below;
        auto enter = [&](const std::string& name, std::vector<LevelPlan*> levels, std::uint64_t place) {
            Task next;
            next.dataset = task.dataset;
            next.levels = std::move(levels);
            next.path = task.path + name + "/";
            next.nameOffset = task.nameOffset;
            next.part = task.part + 1;
            next.depth = task.depth;
            next.order = task.order;
            next.order.push_back(place);
            below.push_back(std::move(next));
        };
        if (any.empty()) {
            // Only the names the levels give: no listing.
            std::uint64_t place = 0;
            for (auto& entry : named)
                enter(entry.first, entry.second, place++);
        } else {
            DirectoryScan scan;
            scan.setTypesUnknown(m_options.entryTypesUnknown);
            const DirectoryScan::Status status = scan.open(task.path.c_str());
            if (status == DirectoryScan::kAbsent)
                return;
            if (status != DirectoryScan::kOpen)
                return fail(task.levels);
            DirectoryScan::Block block;
            std::uint64_t place = 0;
            while (scan.next(block)) {
                DirectoryScan::forEachEntry(block, [&](const DirectoryScan::Entry& entry) {
                    ++place;
                    if (entry.kind != DirectoryScan::kDirectory && entry.kind != DirectoryScan::kUnknown)
                        return;
                    std::vector<LevelPlan*> levels = any;
                    const auto found = named.find(std::string(entry.name, entry.length));
                    if (found != named.end())
                        levels.insert(levels.end(), found->second.begin(), found->second.end());
                    enter(std::string(entry.name, entry.length), std::move(levels), place);
                });
            }
            if (scan.failed())
                return fail(task.levels);
        }
        // Deepest first, in the order of the listing when taken from the back.
        for (auto task = below.rbegin(); task != below.rend(); ++task)
            push(std::move(*task));
    }

    // A directory that holds tiles, read block by block.
    void readLeaf(const Task& task, std::map<std::size_t, std::unique_ptr<HostGridDataset>>& copies)
    {
        std::shared_ptr<Leaf> leaf = std::make_shared<Leaf>();
        leaf->dataset = task.dataset;
        leaf->levels = task.levels;
        leaf->path = task.path;
        leaf->nameOffset = task.nameOffset;
        leaf->order = task.order;
        for (LevelPlan* level : task.levels) {
            if (!leaf->strayLevel || level->level < leaf->strayLevel->level)
                leaf->strayLevel = level;
        }
        leaf->scan.setTypesUnknown(m_options.entryTypesUnknown);
        // A path that cannot be opened through its parent's name is not
        // there (a file where a directory was hoped for).
        const DirectoryScan::Status status = leaf->scan.open(task.path.c_str());
        if (status == DirectoryScan::kAbsent)
            return;
        if (status != DirectoryScan::kOpen)
            return fail(task.levels);
        {
            std::lock_guard<std::mutex> lock(m_strayMutex);
            m_leaves.push_back(std::unique_ptr<LeafVisit>(new LeafVisit{leaf->order, leaf->dataset->index, leaf->path}));
            leaf->visit = m_leaves.back().get();
        }
        prepareReaders(*leaf);
        std::uint64_t number = 0;
        std::shared_ptr<DirectoryScan::Block> block;
        for (;;) {
            if (!block)
                block = spareBlock();
            if (!leaf->scan.next(*block))
                break;
            if (handOff()) {
                Task names;
                names.leaf = leaf;
                names.block = std::move(block);
                names.blockNumber = number++;
                push(std::move(names));
            } else {
                takeNames(*leaf, *block, number++, copies);
            }
        }
        if (block)
            keepBlock(std::move(block));
        if (leaf->scan.failed())
            fail(task.levels);
    }

    // A block to read into: one kept from an earlier read, or a new one.
    std::shared_ptr<DirectoryScan::Block> spareBlock()
    {
        {
            std::lock_guard<std::mutex> lock(m_spareMutex);
            if (!m_spareBlocks.empty()) {
                std::shared_ptr<DirectoryScan::Block> block = std::move(m_spareBlocks.back());
                m_spareBlocks.pop_back();
                return block;
            }
        }
        return std::make_shared<DirectoryScan::Block>();
    }

    void keepBlock(std::shared_ptr<DirectoryScan::Block> block)
    {
        std::lock_guard<std::mutex> lock(m_spareMutex);
        if (m_spareBlocks.size() < kSpareBlocks)
            m_spareBlocks.push_back(std::move(block));
    }

    HostGridDataset& copyOf(std::size_t dataset, std::map<std::size_t, std::unique_ptr<HostGridDataset>>& copies)
    {
        std::unique_ptr<HostGridDataset>& copy = copies[dataset];
        if (!copy) {
            // Copies are made one at a time: the source's shared parts are
            // counted.
            std::lock_guard<std::mutex> lock(m_copyMutex);
            copy.reset(new HostGridDataset(*m_datasets[dataset]));
        }
        return *copy;
    }

    // The readers of `leaf`'s names: first those of the levels (at most
    // kMaxLevelsAtOnce) whose pattern's first text holds the leaf's own,
    // then the others, each in the order of the leaf's levels; those that
    // cannot read a name of the leaf left out.
    void prepareReaders(Leaf& leaf)
    {
        const std::string directory = leaf.path.substr(leaf.nameOffset);
        bool first[kMaxLevelsAtOnce] = {};
        const std::size_t levels = std::min(leaf.levels.size(), kMaxLevelsAtOnce);
        for (std::size_t l = 0; l < levels; ++l)
            first[l] = leaf.levels[l]->reader.ready() && leaf.levels[l]->reader.knownPrefix(directory);
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t l = 0; l < leaf.levels.size(); ++l) {
                const LevelNameReader& reader = leaf.levels[l]->reader;
                if ((l < levels && first[l]) != (pass == 0) || !reader.ready())
                    continue;
                const LevelNameReader::Start start = reader.start(directory.data(), directory.size());
                if (!start.possible)
                    continue;
                const int number = leaf.levels[l]->level;
                LevelPlan* plan = *std::find_if(leaf.levels.begin(), leaf.levels.end(),
                                                [number](const LevelPlan* other) { return other->level == number; });
                leaf.readers.push_back(
                    {leaf.levels[l], start, plan, &m_report.datasets[leaf.dataset->index].levels[plan->index]});
            }
        }
    }

    // The names of one block of `leaf`.
    void takeNames(const Leaf& leaf, const DirectoryScan::Block& block, std::uint64_t number,
                   std::map<std::size_t, std::unique_ptr<HostGridDataset>>& copies)
    {
        StrayRun strays;
        strays.leaf = leaf.visit;
        strays.level = leaf.strayLevel ? leaf.strayLevel->index : 0;
        std::string name = leaf.path.substr(leaf.nameOffset);
        const std::size_t directoryLength = name.size();
        const std::size_t pathLength = leaf.path.size();
        FoundBatch found(m_jobs == 1);
        const auto takeEntry = [&](const DirectoryScan::Entry& entry) {
            // A path that does not fit is not tried, as the checker skips it.
            if (pathLength + entry.length >= kPathCapacity)
                return;
            int column = 0;
            int row = 0;
            const Leaf::Reader* read = nullptr;
            for (const Leaf::Reader& reader : leaf.readers) {
                if (reader.level->reader.read(reader.start, entry.name, entry.length, column, row)) {
                    read = &reader;
                    break;
                }
            }
            if (read) {
                if (!read->plan->checked.contains(column, row))
                    return;
                // An entry of no known type is confirmed first, at once.
                if (entry.kind == DirectoryScan::kUnknown)
                    return mark(leaf, entry, *read->plan, *read->check, column, row);
                return found.add(*read->check, read->check->index(column, row));
            }
            // The name below the candidate directory: the entry's own, which
            // ends with a NUL, where the leaf is the candidate directory.
            const char* text = entry.name;
            if (directoryLength > 0) {
                name.resize(directoryLength);
                name.append(entry.name, entry.length);
                text = name.c_str();
            }
            int level = 0;
            int result = krDBMGridDataset::kAddressNoMatch;
            copyOf(leaf.dataset->index, copies).getTileAddress(text, &level, &column, &row, &result);
            if (result == krDBMGridDataset::kAddressFound)
                tile(leaf, entry, level, column, row);
            else if (leaf.strayLevel)
                stray(leaf, entry, strays);
        };
        // The kernel's records walked once, each name taken as it is met.
        switch (leaf.readers.empty() ? 0 : leaf.readers[0].start.quickNumbers) {
        case 1:
            takeQuickly<1>(leaf, block, found, takeEntry);
            break;
        case 2:
            takeQuickly<2>(leaf, block, found, takeEntry);
            break;
        default:
            DirectoryScan::forEachEntry(block, takeEntry);
        }
        found.flush();
        if (strays.count == 0)
            return;
        strays.order = leaf.order;
        strays.order.push_back(number);
        std::lock_guard<std::mutex> lock(m_strayMutex);
        m_strays.push_back(std::move(strays));
    }

    // The names of `block`, where the leaf's first reader is of the quick
    // form of `kNumbers` numbers: a regular file that it reads as a checked
    // tile is found in a few dozen instructions, and every other entry is
    // taken by `takeEntry`, which gives those the same answer.
    template <int kNumbers, typename TakeEntry>
    static void takeQuickly(const Leaf& leaf, const DirectoryScan::Block& block, FoundBatch& found,
                            const TakeEntry& takeEntry)
    {
        const Leaf::Reader& first = leaf.readers[0];
        const TileRange checked = first.plan->checked;
        LevelCheck& check = *first.check;
        // The reader reads only the level's tiles: where all are checked,
        // every tile it reads is.
        const bool allChecked = checked.firstColumn == 0 && checked.firstRow == 0 &&
                                checked.lastColumn >= check.columns - 1 && checked.lastRow >= check.rows - 1;
        // The names shorter than this fit a path.
        const std::size_t room = leaf.path.size() < kPathCapacity ? kPathCapacity - leaf.path.size() : 0;
        DirectoryScan::forEachEntry(block, [&](const DirectoryScan::Entry& entry) {
            int column = 0;
            int row = 0;
            if (entry.kind == DirectoryScan::kRegular && entry.length < room &&
                LevelNameReader::readQuick<kNumbers>(first.start, entry.name, entry.length, column, row) &&
                (allChecked || checked.contains(column, row)))
                return found.add(check, check.index(column, row));
            takeEntry(entry);
        });
    }

    void tile(const Leaf& leaf, const DirectoryScan::Entry& entry, int level, int column, int row)
    {
        for (LevelPlan* plan : leaf.levels) {
            if (plan->level == level)
                return mark(leaf, entry, *plan, m_report.datasets[leaf.dataset->index].levels[plan->index], column,
                            row);
        }
    }

    // The tile of `plan`'s level that `entry` names found, where it is
    // checked and the entry is a file or a link to one.
    void mark(const Leaf& leaf, const DirectoryScan::Entry& entry, LevelPlan& plan, LevelCheck& check, int column,
              int row)
    {
        if (!plan.checked.contains(column, row))
            return;
        if (entry.kind == DirectoryScan::kUnknown) {
            int error = 0;
            leaf.scan.kindOf(entry.name, error);
            if (error == EACCES || error == EPERM) {
                plan.failed = true;
                return;
            }
            if (error != 0)
                return;
        }
        check.found.set(check.index(column, row));
    }

    void stray(const Leaf& leaf, const DirectoryScan::Entry& entry, StrayRun& strays)
    {
        if (entry.kind == DirectoryScan::kDirectory || entry.kind == DirectoryScan::kOther)
            return;
        if (m_options.strayKinds == TileChecker::Options::StrayKinds::kFileFormat &&
            !endsWith(entry.name, entry.length, leaf.dataset->extension))
            return;
        if (entry.kind == DirectoryScan::kUnknown) {
            int error = 0;
            if (leaf.scan.kindOf(std::string(entry.name, entry.length).c_str(), error) != DirectoryScan::kRegular)
                return;
        }
        ++strays.count;
        if (m_options.keepAllStrays || strays.files.size() < TileChecker::kStraysKept)
            strays.files.push_back({leaf.path + std::string(entry.name, entry.length), leaf.nameOffset});
    }

    // The strays into their levels in the order of the walk: a directory
    // reached twice (candidates inside one another) counts them once.
    void collectStrays()
    {
        std::sort(m_leaves.begin(), m_leaves.end(),
                  [](const std::unique_ptr<LeafVisit>& a, const std::unique_ptr<LeafVisit>& b) {
                      return a->order < b->order;
                  });
        std::map<std::pair<std::size_t, std::string>, const LeafVisit*> first;
        for (const std::unique_ptr<LeafVisit>& leaf : m_leaves)
            first.emplace(std::make_pair(leaf->dataset, leaf->path), leaf.get());
        std::sort(m_strays.begin(), m_strays.end(),
                  [](const StrayRun& a, const StrayRun& b) { return a.order < b.order; });
        for (StrayRun& run : m_strays) {
            const LeafVisit& leaf = *run.leaf;
            if (first[std::make_pair(leaf.dataset, leaf.path)] != &leaf)
                continue;
            LevelCheck& level = m_report.datasets[leaf.dataset].levels[run.level];
            level.numStrays = addTiles(level.numStrays, run.count);
            for (LevelCheck::StrayFile& file : run.files) {
                if (!m_options.keepAllStrays && level.strays.size() >= TileChecker::kStraysKept)
                    break;
                level.strays.push_back(std::move(file));
            }
        }
        m_strays.clear();
        m_leaves.clear();
    }

    const std::vector<const HostGridDataset*>& m_datasets;
    CheckReport& m_report;
    const NameReadBack::Options& m_options;
    int m_jobs = 1;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task> m_tasks;
    int m_busy = 0;
    int m_idle = 0;
    std::string m_error;
    std::mutex m_copyMutex;
    std::mutex m_strayMutex;
    std::vector<StrayRun> m_strays;
    std::mutex m_spareMutex;
    std::vector<std::shared_ptr<DirectoryScan::Block>> m_spareBlocks;
    // Every leaf read, for its strays; the leaf itself is closed once its
    // last block is done.
    std::vector<std::unique_ptr<LeafVisit>> m_leaves;
};

// The plan of one dataset's read, for the levels asked.
std::unique_ptr<DatasetRead> planDataset(std::size_t index, HostGridDataset& dataset, const DatasetCheck& check,
                                         const std::vector<bool>& asked)
{
    std::unique_ptr<DatasetRead> read(new DatasetRead);
    read->index = index;
    read->directories = dataset.candidateDirectories();
    if (read->directories.empty())
        return read;
    const std::vector<bool> varying = dataset.partsVaryingPerTile();
    for (std::size_t i = 0; i < check.levels.size(); ++i) {
        const LevelCheck& level = check.levels[i];
        const TileRange checked = level.checked.clippedTo(level.columns, level.rows);
        // Levels whose tiles share names are left to names built: a name
        // read back gives one tile of those that share it.
        if (!asked[i] || checked.empty() || level.sharedNames != 0)
            continue;
        // The name of the first tile, below the first candidate directory.
        char path[kPathCapacity];
        if (dataset.getCandidatePath(level.level, checked.firstColumn, checked.firstRow, 0, path, sizeof path) !=
            KR_SUCCESS)
            continue;
        const std::string first(path);
        const std::string& directory = read->directories[0];
        if (first.compare(0, directory.size(), directory) != 0)
            continue;
        const std::vector<std::string> parts = splitParts(first.substr(directory.size()));
        if (!std::all_of(parts.begin(), parts.end(), isPlainPart))
            continue;
        std::unique_ptr<LevelPlan> plan(new LevelPlan);
        plan->index = i;
        plan->level = level.level;
        plan->checked = checked;
        plan->parts.assign(parts.begin(), parts.end() - 1);
        // A part whose text a token may change from tile to tile takes any
        // directory; so does every part where a token's text holds a
        // separator, since the pattern's parts are then not the name's.
        const bool partsKnown = varying.size() == parts.size();
        for (std::size_t p = 0; p + 1 < parts.size(); ++p) {
            if (!partsKnown || varying[p])
                plan->parts[p].clear();
        }
        plan->reader.prepare(dataset, level.level, level.columns, level.rows, directory);
        read->groups[plan->parts.size()].push_back(plan.get());
        read->plans.push_back(std::move(plan));
    }
    const std::string format = dataset.fileFormat();
    read->extension = format.empty() ? std::string() : "." + format;
    return read;
}

}  // namespace

std::string NameReadBack::whyNot(HostGridDataset& dataset)
{
#if defined(_WIN32)
    static_cast<void>(dataset);
    return "names compare without letter case here";
#else
    if (!dataset.isFilenamePatternInvertible())
        return "its pattern cannot be read back";
    return std::string();
#endif
}

void NameReadBack::run(const std::vector<const HostGridDataset*>& datasets, CheckReport& report,
                       const Options& options, std::vector<std::vector<bool>>& answered)
{
    std::vector<std::unique_ptr<DatasetRead>> reads;
    ReadPool pool(datasets, report, options);
    for (std::size_t d = 0; d < report.datasets.size(); ++d) {
        std::vector<bool> asked = answered[d];
        asked.resize(report.datasets[d].levels.size(), false);
        answered[d].assign(report.datasets[d].levels.size(), false);
        HostGridDataset dataset(*datasets[d]);
        if (!whyNot(dataset).empty())
            continue;
        reads.push_back(planDataset(d, dataset, report.datasets[d], asked));
        DatasetRead& read = *reads.back();
        // Taken from the back: the first candidate directory and group last
        // added, so that they are read first.
        std::vector<Task> tasks;
        for (std::size_t c = 0; c < read.directories.size(); ++c) {
            std::uint64_t group = 0;
            for (const auto& levels : read.groups) {
                Task task;
                task.dataset = &read;
                task.levels = levels.second;
                task.path = read.directories[c];
                task.nameOffset = read.directories[c].size();
                task.depth = levels.first;
                task.order = {d, c, group++};
                tasks.push_back(std::move(task));
            }
        }
        for (auto task = tasks.rbegin(); task != tasks.rend(); ++task)
            pool.add(std::move(*task));
    }
    pool.run(options.jobs);
    for (const std::unique_ptr<DatasetRead>& read : reads) {
        DatasetCheck& check = report.datasets[read->index];
        for (const std::unique_ptr<LevelPlan>& plan : read->plans) {
            LevelCheck& level = check.levels[plan->index];
            if (plan->failed) {
                level.found = TileBitset(level.numTiles());
                level.numStrays = 0;
                level.strays.clear();
                continue;
            }
            level.straysCounted = true;
            answered[read->index][plan->index] = true;
        }
    }
}

}  // namespace tiles
