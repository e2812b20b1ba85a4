#ifndef KRDBM_TILES_CHECKREPORT_H
#define KRDBM_TILES_CHECKREPORT_H

#include <string>
#include <vector>

namespace tiles {

// What a check found for one level: a mark per tile, row by row.
struct LevelCheck {
    int level = 0;
    std::string name;
    int columns = 0;
    int rows = 0;
    // 1 where the tile's file was found, 0 where not; index row * columns + column.
    std::vector<unsigned char> found;

    long long numTiles() const { return static_cast<long long>(columns) * rows; }
    long long numFound() const;
    long long numMissing() const { return numTiles() - numFound(); }
    bool isFound(int column, int row) const;
};

struct DatasetCheck {
    std::string name;
    std::string title;
    std::vector<LevelCheck> levels;

    long long numTiles() const;
    long long numFound() const;
};

// The result of `check` over the chosen datasets and levels.
struct CheckReport {
    std::string recordFile;
    std::string database;
    std::vector<DatasetCheck> datasets;

    long long numTiles() const;
    long long numFound() const;
    long long numMissing() const { return numTiles() - numFound(); }
};

}  // namespace tiles

#endif
