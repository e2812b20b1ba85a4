#ifndef KRDBM_TILES_SHAREDDIRECTORYSPLIT_H
#define KRDBM_TILES_SHAREDDIRECTORYSPLIT_H

#include <cstddef>

namespace tiles {

// Where a tile's candidate path leaves the directory that the tiles of its
// line share (LevelLayout::sharedDepth components above the path's end):
// that directory, the first `directoryLength` characters of the path (up to
// and with its "/"; none for a relative path whose shared directory is the
// current one), and the component after it, which that directory's listing
// answers for.
struct SharedDirectorySplit {
    std::size_t directoryLength = 0;
    const char* component = nullptr;
    std::size_t componentLength = 0;

    // False when `path` has fewer than `depth` (at least 2) components, or
    // when a listing does not answer for the rest of it as the status query
    // would: a component from the shared directory on is "", "." or ".."
    // (or, on Windows, ends with a dot or a space, which it drops).
    static bool of(const char* path, int depth, SharedDirectorySplit& split);
};

}  // namespace tiles

#endif
