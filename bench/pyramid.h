#ifndef KRDBM_BENCH_PYRAMID_H
#define KRDBM_BENCH_PYRAMID_H

#include "tempdir.h"

#include <string>
#include <utility>
#include <vector>

// A temporary pyramid of empty tile files: levels 0 to kLevels - 1 of 2^n
// by 2^n tiles, 349 525 tiles, laid out in one of the two ways real
// pyramids are. Made once; removed with the object.
class Pyramid {
public:
    static const int kLevels = 10;

    enum Layout {
        // One directory per level and row: L%02d$(LEVEL)/R$(ROW)/C$(COL).dds,
        // 1023 directories of at most 512 tiles.
        kRowDirectories,
        // One directory per level: L%02d$(LEVEL)/R$(ROW)_C$(COL).dds, the
        // last holding 262 144 tiles.
        kLevelDirectories
    };

    explicit Pyramid(Layout layout);
    Pyramid(const Pyramid&) = delete;
    Pyramid& operator=(const Pyramid&) = delete;

    const std::string& directory() const { return m_folder.path(); }
    // The filename pattern of the layout.
    const char* pattern() const;
    // (rows, columns) of each level.
    const std::vector<std::pair<int, int>>& levels() const { return m_levels; }
    long long numTiles() const { return m_numTiles; }
    // False when a file could not be made.
    bool ready() const { return m_ready; }

private:
    Layout m_layout;
    TempDir m_folder;
    std::vector<std::pair<int, int>> m_levels;
    long long m_numTiles;
    bool m_ready;
};

#endif
