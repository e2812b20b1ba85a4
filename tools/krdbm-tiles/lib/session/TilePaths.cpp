/*
 * Rebuilds the list of paths for a tile from the record's search directories and the dataset's
 * volume and root path. tried and nameIn both use join, so the root prefix that one writes is the
 * one the other strips.
 */
#include "session/TilePaths.h"
#include "lxGridDataset.h"
#include "session/HostGridDataset.h"

#include <algorithm>

namespace tiles {

namespace {

std::string slashed(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string rootDirectory(const HostGridDataset& dataset)
{
    return std::string(dataset.getVolume()) + dataset.getRootPath();
}

}  // namespace

std::string TilePaths::join(const std::string& directory, const std::string& name)
{
    std::string path = directory;
    // An empty directory adds no "/", which would turn a relative name into an absolute one.
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    return slashed(path + name);
}

std::vector<std::string> TilePaths::tried(const HostGridDataset& dataset, const std::string& name)
{
    std::vector<std::string> paths;
    const lxGridDataset* record = dataset.record();
    for (int i = 0; i < lxGridDataset::kNumSearchDirectories; ++i) {
        const std::string directory = record->searchDirectory(i).c_str();
        if (!directory.empty())
            paths.push_back(join(directory, name));
    }
    // Added even when empty, so the list has at least one path.
    paths.push_back(join(rootDirectory(dataset), name));
    return paths;
}

std::string TilePaths::nameIn(const HostGridDataset& dataset, const std::string& lastTried)
{
    // With volume "D:" and root path "\tiles" the prefix is "D:/tiles/", and "D:/tiles/3/a.png"
    // gives "3/a.png".
    const std::string prefix = join(rootDirectory(dataset), "");
    if (lastTried.compare(0, prefix.size(), prefix) == 0)
        return lastTried.substr(prefix.size());
    return lastTried;
}

}  // namespace tiles
