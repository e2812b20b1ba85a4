/*
 * Probes a few tile paths to judge how a level's tiles are spread over directories.
 * LevelLayout::of first compares three neighbouring tiles to choose the direction of the lines,
 * then collects paths along some lines in that direction and derives the depth and the tiles per
 * directory from them. The direction must be settled first, since the probing loop depends on it.
 */
#include "check/LevelLayout.h"

#include <algorithm>
#include <set>
#include <vector>

namespace tiles {

namespace {

const int kProbeLines = 4;
const int kProbeLength = 16;

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The length of the longest common beginning of `a` and `b` that ends
// with "/"; 0 when they share none.
std::size_t sharedDirectoryLength(const std::string& a, const std::string& b)
{
    std::size_t shared = 0;
    // For "5/1/7.png" and "5/1/8.png" the result is 4, the length of "5/1/"; the equal characters
    // after the last common slash do not count.
    for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) {
        if (a[i] == '/')
            shared = i + 1;
    }
    return shared;
}

// How many components of each path follow their shared directory, at most.
int depthBelowShared(const std::vector<std::string>& paths)
{
    std::size_t shared = paths.front().size();
    for (const std::string& path : paths)
        shared = std::min(shared, sharedDirectoryLength(paths.front(), path));
    // Each slash after the shared part adds one: "5/1/a.png" and "5/2/a.png" share "5/", one slash
    // is left, so the depth is 2.
    int depth = 1;
    for (const std::string& path : paths)
        depth = std::max(depth, 1 + static_cast<int>(std::count(path.begin() + static_cast<std::ptrdiff_t>(shared),
                                                                  path.end(), '/')));
    return depth;
}

}  // namespace

LevelLayout LevelLayout::of(const TileRange& checked, const PathOf& pathOf)
{
    LevelLayout layout;
    if (checked.empty())
        return layout;
    const int c = checked.firstColumn;
    const int r = checked.firstRow;
    std::string first, below, beside;
    // The comparison needs a neighbour in both directions; with a single row or column the lines
    // stay rows.
    if (checked.numColumns() >= 2 && checked.numRows() >= 2 && pathOf(c, r, first) && pathOf(c, r + 1, below) &&
        pathOf(c + 1, r, beside))
        layout.byColumns = directoryOf(first) == directoryOf(below) && directoryOf(first) != directoryOf(beside);

    const std::uint64_t lines = layout.byColumns ? checked.numColumns() : checked.numRows();
    const std::uint64_t length = layout.byColumns ? checked.numRows() : checked.numColumns();
    const int numLines = static_cast<int>(std::min<std::uint64_t>(kProbeLines, lines));
    const int lineLength = static_cast<int>(std::min<std::uint64_t>(kProbeLength, length));
    std::vector<std::string> all;
    std::set<std::string> directories;
    int depth = 1;
    for (int line = 0; line < numLines; ++line) {
        std::vector<std::string> paths;
        for (int i = 0; i < lineLength; ++i) {
            std::string path;
            // A tile without a path ends the probing: byColumns is kept, the other two fields keep
            // their defaults.
            if (!pathOf(layout.byColumns ? c + line : c + i, layout.byColumns ? r + i : r + line, path))
                return layout;
            directories.insert(directoryOf(path));
            paths.push_back(path);
            all.push_back(path);
        }
        // A line of one tile would share its whole directory with itself and say nothing about
        // depth.
        if (lineLength >= 2)
            depth = std::max(depth, depthBelowShared(paths));
    }
    // Lines of one tile each: what the probed lines share.
    if (lineLength < 2 && all.size() >= 2)
        depth = depthBelowShared(all);
    layout.sharedDepth = depth;
    // With 64 probed paths this holds from 33 directories on; at 32 there are exactly two tiles
    // per directory.
    layout.oneDirectoryPerTile = all.size() >= 2 && all.size() < 2 * directories.size();
    return layout;
}

}  // namespace tiles
