#include "check/NameReadBack.h"
#include "check/DirectoryScan.h"
#include "krdbmdefs.h"
#include "session/HostGridDataset.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

namespace tiles {

namespace {

// Paths are tried in a buffer of this size, as the checker builds them.
const unsigned int kPathCapacity = 4096;

// One level to read: its place in the dataset's check and the texts of the
// parts of its names.
struct LevelPlan {
    std::size_t index;
    int level;
    TileRange checked;
    // Per directory part of a name (all but the last part): its text, or
    // "" where it differs from tile to tile.
    std::vector<std::string> parts;
    bool failed = false;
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

// The read of one dataset's levels that share a number of parts, below one
// candidate directory.
class LevelWalk {
public:
    LevelWalk(HostGridDataset& dataset, DatasetCheck& check, const NameReadBack::Options& options,
              std::set<std::string>& leaves, const std::string& fileExtension)
        : m_dataset(dataset), m_check(check), m_options(options), m_leaves(leaves), m_extension(fileExtension)
    {
    }

    // Reads `directory` (candidate directory, ending with "/" or "") for
    // `levels`, whose names have `depth` directory parts.
    void run(const std::string& directory, const std::vector<LevelPlan*>& levels, std::size_t depth)
    {
        m_nameOffset = directory.size();
        m_depth = depth;
        DirectoryScan scan;
        scan.setTypesUnknown(m_options.entryTypesUnknown);
        const DirectoryScan::Status status = scan.open(directory.c_str());
        if (status == DirectoryScan::kAbsent)
            return;
        if (status != DirectoryScan::kOpen)
            return fail(levels);
        walk(scan, directory, 0, levels);
    }

private:
    static void fail(const std::vector<LevelPlan*>& levels)
    {
        for (LevelPlan* level : levels)
            level->failed = true;
    }

    // `scan` is open on `path`, reached for `levels` through `part` parts.
    void walk(DirectoryScan& scan, const std::string& path, std::size_t part, const std::vector<LevelPlan*>& levels)
    {
        if (part == m_depth)
            return leaf(scan, path, levels);
        std::map<std::string, std::vector<LevelPlan*>> named;
        std::vector<LevelPlan*> any;
        for (LevelPlan* level : levels)
            (level->parts[part].empty() ? any : named[level->parts[part]]).push_back(level);
        if (any.empty()) {
            // Only the names the levels give: no listing.
            for (const auto& entry : named)
                enter(scan, path, entry.first.c_str(), part, entry.second, false);
            return;
        }
        std::vector<DirectoryScan::Entry> entries;
        while (scan.next(entries)) {
            for (const DirectoryScan::Entry& entry : entries) {
                if (entry.kind != DirectoryScan::kDirectory && entry.kind != DirectoryScan::kUnknown)
                    continue;
                std::vector<LevelPlan*> below = any;
                const auto found = named.find(std::string(entry.name, entry.length));
                if (found != named.end())
                    below.insert(below.end(), found->second.begin(), found->second.end());
                enter(scan, path, entry.name, part, below, entry.kind == DirectoryScan::kUnknown);
            }
        }
        if (scan.failed())
            fail(levels);
    }

    // Opens `name` of `scan` for the next part; `mayBeOther` when the
    // entry's type is not known, so that it may be no directory.
    void enter(DirectoryScan& scan, const std::string& path, const char* name, std::size_t part,
               const std::vector<LevelPlan*>& levels, bool mayBeOther)
    {
        DirectoryScan below;
        below.setTypesUnknown(m_options.entryTypesUnknown);
        switch (below.openIn(scan, name)) {
        case DirectoryScan::kOpen:
            walk(below, path + name + "/", part + 1, levels);
            return;
        case DirectoryScan::kAbsent:
            return;
        case DirectoryScan::kRefused:
        case DirectoryScan::kFailed:
            static_cast<void>(mayBeOther);
            fail(levels);
            return;
        }
    }

    // The names of a directory that holds tiles of `levels`.
    void leaf(DirectoryScan& scan, const std::string& path, const std::vector<LevelPlan*>& levels)
    {
        // A directory reached twice (candidates inside one another) counts
        // its strays once; those go to the lowest level that reaches it.
        LevelCheck* strayLevel = nullptr;
        if (m_leaves.insert(path).second) {
            for (LevelPlan* level : levels) {
                LevelCheck& check = m_check.levels[level->index];
                if (!strayLevel || check.level < strayLevel->level)
                    strayLevel = &check;
            }
        }
        std::string name = path.substr(m_nameOffset);
        const std::size_t directoryLength = name.size();
        std::vector<DirectoryScan::Entry> entries;
        while (scan.next(entries)) {
            for (const DirectoryScan::Entry& entry : entries) {
                // A path that does not fit is not tried, as the checker
                // skips it.
                if (path.size() + entry.length >= kPathCapacity)
                    continue;
                name.resize(directoryLength);
                name.append(entry.name, entry.length);
                int level = 0;
                int column = 0;
                int row = 0;
                int result = krDBMGridDataset::kAddressNoMatch;
                m_dataset.getTileAddress(name.c_str(), &level, &column, &row, &result);
                if (result == krDBMGridDataset::kAddressFound)
                    tile(scan, entry, levels, level, column, row);
                else if (strayLevel)
                    stray(scan, entry, path, *strayLevel);
            }
        }
        if (scan.failed())
            fail(levels);
    }

    void tile(const DirectoryScan& scan, const DirectoryScan::Entry& entry, const std::vector<LevelPlan*>& levels,
              int level, int column, int row)
    {
        for (LevelPlan* plan : levels) {
            if (plan->level != level)
                continue;
            if (!plan->checked.contains(column, row))
                return;
            LevelCheck& check = m_check.levels[plan->index];
            if (entry.kind == DirectoryScan::kUnknown) {
                int error = 0;
                scan.kindOf(std::string(entry.name, entry.length).c_str(), error);
                if (error == EACCES || error == EPERM) {
                    plan->failed = true;
                    return;
                }
                if (error != 0)
                    return;
            }
            check.found.set(check.index(column, row));
            return;
        }
    }

    void stray(const DirectoryScan& scan, const DirectoryScan::Entry& entry, const std::string& path,
               LevelCheck& level)
    {
        if (entry.kind == DirectoryScan::kDirectory || entry.kind == DirectoryScan::kOther)
            return;
        if (m_options.strayKinds == TileChecker::Options::StrayKinds::kFileFormat &&
            !endsWith(entry.name, entry.length, m_extension))
            return;
        if (entry.kind == DirectoryScan::kUnknown) {
            int error = 0;
            if (scan.kindOf(std::string(entry.name, entry.length).c_str(), error) != DirectoryScan::kRegular)
                return;
        }
        level.numStrays = addTiles(level.numStrays, 1);
        if (m_options.keepAllStrays || level.strays.size() < TileChecker::kStraysKept)
            level.strays.push_back({path + std::string(entry.name, entry.length), m_nameOffset});
    }

    HostGridDataset& m_dataset;
    DatasetCheck& m_check;
    const NameReadBack::Options& m_options;
    std::set<std::string>& m_leaves;
    const std::string m_extension;
    std::size_t m_nameOffset = 0;
    std::size_t m_depth = 0;
};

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

void NameReadBack::run(HostGridDataset& dataset, DatasetCheck& check, const Options& options,
                       std::vector<bool>& answered)
{
    std::vector<bool> asked(answered);
    asked.resize(check.levels.size(), false);
    answered.assign(check.levels.size(), false);
    const std::vector<std::string> directories = dataset.candidateDirectories();
    if (!whyNot(dataset).empty() || directories.empty())
        return;
    const std::vector<bool> varying = dataset.partsVaryingPerTile();
    // Levels by the number of directory parts of their names.
    std::vector<LevelPlan> plans;
    plans.reserve(check.levels.size());
    for (std::size_t i = 0; i < check.levels.size(); ++i) {
        const LevelCheck& level = check.levels[i];
        const TileRange checked = level.checked.clippedTo(level.columns, level.rows);
        if (!asked[i] || checked.empty() || level.sharedNames != 0)
            continue;
        // The name of the first tile, below the first candidate directory.
        char path[kPathCapacity];
        if (dataset.getCandidatePath(level.level, checked.firstColumn, checked.firstRow, 0, path, sizeof path) !=
            KR_SUCCESS)
            continue;
        const std::string first(path);
        if (first.compare(0, directories[0].size(), directories[0]) != 0)
            continue;
        const std::vector<std::string> parts = splitParts(first.substr(directories[0].size()));
        if (!std::all_of(parts.begin(), parts.end(), isPlainPart))
            continue;
        LevelPlan plan{i, level.level, checked, std::vector<std::string>(parts.begin(), parts.end() - 1)};
        // A part whose text a token may change from tile to tile takes any
        // directory; so does every part where a token's text holds a
        // separator, since the pattern's parts are then not the name's.
        const bool partsKnown = varying.size() == parts.size();
        for (std::size_t p = 0; p + 1 < parts.size(); ++p) {
            if (!partsKnown || varying[p])
                plan.parts[p].clear();
        }
        plans.push_back(plan);
    }
    std::map<std::size_t, std::vector<LevelPlan*>> byDepth;
    for (LevelPlan& plan : plans)
        byDepth[plan.parts.size()].push_back(&plan);
    std::set<std::string> leaves;
    const std::string format = dataset.fileFormat();
    const std::string extension = format.empty() ? std::string() : "." + format;
    for (const std::string& directory : directories) {
        for (const auto& group : byDepth) {
            LevelWalk walk(dataset, check, options, leaves, extension);
            walk.run(directory, group.second, group.first);
        }
    }
    for (LevelPlan& plan : plans) {
        LevelCheck& level = check.levels[plan.index];
        if (plan.failed) {
            level.found = TileBitset(level.numTiles());
            level.numStrays = 0;
            level.strays.clear();
            continue;
        }
        level.straysCounted = true;
        answered[plan.index] = true;
    }
}

}  // namespace tiles
