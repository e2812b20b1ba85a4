#ifndef KRDBM_BENCH_TILETREE_H
#define KRDBM_BENCH_TILETREE_H

#include "tempdir.h"

#include <cstddef>
#include <string>
#include <vector>

// A temporary tree of tile files named by the example pattern
// L%02d$(LEVEL)/R$(ROW)_C$(COL).$(FILEFORMAT), levels 0 to kLevels - 1 of
// 2^n by 2^n tiles. The tiles are in two directories, the hit directory and
// the root directory; three more directories hold none (the misses). The
// tiles are visited in a fixed shuffled order, level by level, and each
// visit's paths are prepared here for the bare status queries.
class TileTree {
public:
    static const int kLevels = 6;
    static const char* const kPattern;

    struct Tile {
        int level;
        int col;
        int row;
    };

    TileTree();
    TileTree(const TileTree&) = delete;
    TileTree& operator=(const TileTree&) = delete;

    const std::string& hitDirectory() const { return m_hitDirectory; }
    const std::string& rootDirectory() const { return m_rootDirectory; }
    const std::string& missDirectory(int index) const { return m_missDirectories[index]; }

    // The tiles in visiting order, and for visit i the path in the hit
    // directory, in the root directory and in the three miss directories.
    const std::vector<Tile>& tiles() const { return m_tiles; }
    const char* hitPath(std::size_t i) const { return m_hitPaths[i].c_str(); }
    const char* rootPath(std::size_t i) const { return m_rootPaths[i].c_str(); }
    const char* missPath(std::size_t i, int directory) const
    {
        return m_missPaths[i * 3 + static_cast<std::size_t>(directory)].c_str();
    }

    // The name of a tile as the pattern expands it.
    static std::string tileName(int level, int col, int row);

private:
    TempDir m_folder;
    std::string m_hitDirectory;
    std::string m_rootDirectory;
    std::string m_missDirectories[3];
    std::vector<Tile> m_tiles;
    std::vector<std::string> m_hitPaths;
    std::vector<std::string> m_rootPaths;
    std::vector<std::string> m_missPaths;
};

#endif
