#ifndef KRDBM_BENCH_PYRAMID_H
#define KRDBM_BENCH_PYRAMID_H

#include "tempdir.h"

#include <string>
#include <utility>
#include <vector>

// A temporary pyramid of empty tile files named by the example pattern:
// levels 0 to kLevels - 1 of 2^n rows by 2^(n+1) columns, 174 762 tiles.
// Made once; removed with the object.
class Pyramid {
public:
    static const int kLevels = 9;

    Pyramid();
    Pyramid(const Pyramid&) = delete;
    Pyramid& operator=(const Pyramid&) = delete;

    const std::string& directory() const { return m_folder.path(); }
    // (rows, columns) of each level.
    const std::vector<std::pair<int, int>>& levels() const { return m_levels; }
    long long numTiles() const { return m_numTiles; }
    // False when a file could not be made.
    bool ready() const { return m_ready; }

private:
    TempDir m_folder;
    std::vector<std::pair<int, int>> m_levels;
    long long m_numTiles;
    bool m_ready;
};

#endif
