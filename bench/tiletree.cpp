/*
 * The constructor creates the files while shuffling each level's list, then derives the path lists
 * from the finished order. Files and paths both get their names from tileName(), and index i means
 * the same tile in m_tiles, m_hitPaths and m_rootPaths.
 */
#include "tiletree.h"

#include <algorithm>
#include <cstdio>
#include <random>

const char* const TileTree::kPattern = "L%02d$(LEVEL)/R$(ROW)_C$(COL).$(FILEFORMAT)";

TileTree::TileTree() : m_folder("tiles")
{
    // Directories of about 40 characters, as on a host's tile volume.
    m_hitDirectory = m_folder.makeDir("search-first");
    m_rootDirectory = m_folder.makeDir("root-of-grid");
    const char* const misses[3] = {"search-miss1", "search-miss2", "search-miss3"};
    for (int i = 0; i < 3; ++i)
        m_missDirectories[i] = m_folder.makeDir(misses[i]);

    // The constant seed repeats the order from run to run with the same standard library.
    std::mt19937 random(20240501u);
    for (int level = 0; level < kLevels; ++level) {
        std::vector<Tile> levelTiles;
        for (int row = 0; row < (1 << level); ++row) {
            for (int col = 0; col < (1 << level); ++col) {
                levelTiles.push_back({level, col, row});
                const std::string name = tileName(level, col, row);
                m_folder.makeFile("search-first/" + name);
                m_folder.makeFile("root-of-grid/" + name);
            }
        }
        std::shuffle(levelTiles.begin(), levelTiles.end(), random);
        m_tiles.insert(m_tiles.end(), levelTiles.begin(), levelTiles.end());
    }

    for (const Tile& tile : m_tiles) {
        const std::string name = tileName(tile.level, tile.col, tile.row);
        m_hitPaths.push_back(m_hitDirectory + "/" + name);
        m_rootPaths.push_back(m_rootDirectory + "/" + name);
        // Three entries per tile, in directory order: tile 2 has entries 6 to 8, as missPath()
        // expects.
        for (const std::string& miss : m_missDirectories)
            m_missPaths.push_back(miss + "/" + name);
    }
}

std::string TileTree::tileName(int level, int col, int row)
{
    char name[64];
    // Row is written before column, the reverse of the parameters: (3, 2, 5) gives L03/R5_C2.dds.
    std::snprintf(name, sizeof(name), "L%02d/R%d_C%d.dds", level, row, col);
    return name;
}
