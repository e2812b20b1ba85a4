#ifndef KRDBM_TILES_CHECKREPORT_H
#define KRDBM_TILES_CHECKREPORT_H

#include "check/CheckMethod.h"
#include "check/DataArea.h"
#include "check/StrayHint.h"
#include "check/TileBitset.h"
#include "check/TileRange.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tiles {

// A number of tiles. Sums saturate at the largest value instead of
// wrapping, so a record with more tiles than any check takes is still
// counted as too many.
using TileCount = std::uint64_t;

// `a` + `b`, or the largest TileCount when the sum does not fit.
TileCount addTiles(TileCount a, TileCount b);

// What a check found for one level. Each tile is found, not accessible
// (the status query or the directory listing was refused for lack of
// permission) or missing; index row * columns + column.
struct LevelCheck {
    int level = 0;
    std::string name;
    int columns = 0;
    int rows = 0;
    // Set where the tile's file was found.
    TileBitset found;
    // Set where the tile is not accessible; empty while no tile is.
    TileBitset notAccessible;
    // Why the first tile that is not accessible is not (strerror's text).
    std::string notAccessibleReason;
    // Tiles whose file name another tile of the level shares; -1 when they
    // were not counted (see SharedNames).
    long long sharedNames = -1;
    // The tiles the check looks at: those that meet the data area, every
    // tile without one. The others are outside: neither found nor missing.
    TileRange checked = TileRange::unlimited();
    // The method that answered for the level's tiles: the one asked for,
    // or stat where the list method finds one directory per tile.
    CheckMethod method = CheckMethod::kList;
    // Missing tiles whose parent tile was found, and found tiles whose
    // parent is missing (PyramidAnalysis); each empty while none is.
    TileBitset holes;
    TileBitset orphans;

    // A file the list method found in a directory the level's pattern
    // reaches that no tile of the record names. `path` is as listed (the
    // candidate directory and the name); path.substr(nameOffset) is the name
    // as the pattern would build it.
    struct StrayFile {
        std::string path;
        std::size_t nameOffset = 0;
    };
    // Whether strays were counted: false where the level's tiles were
    // answered by status queries or by names built per tile.
    bool straysCounted = false;
    // The strays counted (a field, not a method: DatasetCheck::numStrays
    // and CheckReport::numStrays sum it).
    TileCount numStrays = 0;
    // The first TileChecker::kStraysKept strays in listing order, or all
    // of them with TileChecker::Options::keepAllStrays.
    std::vector<StrayFile> strays;

    TileCount numTiles() const { return static_cast<TileCount>(columns) * static_cast<TileCount>(rows); }
    TileCount numFound() const { return found.count(); }
    TileCount numNotAccessible() const { return notAccessible.count(); }
    TileCount numChecked() const { return checked.clippedTo(columns, rows).count(); }
    TileCount numOutside() const { return numTiles() - numChecked(); }
    TileCount numMissing() const { return numChecked() - numFound() - numNotAccessible(); }
    TileCount numHoles() const { return holes.count(); }
    TileCount numOrphans() const { return orphans.count(); }
    bool isFound(int column, int row) const { return found.test(index(column, row)); }
    bool isNotAccessible(int column, int row) const
    {
        return !notAccessible.empty() && notAccessible.test(index(column, row));
    }
    bool isOutside(int column, int row) const { return !checked.contains(column, row); }
    bool isMissing(int column, int row) const
    {
        return !isOutside(column, row) && !isFound(column, row) && !isNotAccessible(column, row);
    }
    bool isHole(int column, int row) const { return !holes.empty() && holes.test(index(column, row)); }
    bool isOrphan(int column, int row) const { return !orphans.empty() && orphans.test(index(column, row)); }
    std::uint64_t index(int column, int row) const
    {
        return static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(columns) +
               static_cast<std::uint64_t>(column);
    }
};

// Why the level's strays were not counted, in words; null when they were.
// `asked` is the check's method.
const char* straysNotCountedReason(const LevelCheck& level, CheckMethod asked);

struct DatasetCheck {
    std::string name;
    std::string title;
    std::vector<LevelCheck> levels;
    // Where the dataset holds data, and what said so ("dataExtent" of the
    // record or "--within"); empty `dataAreaSource`: no area, every tile is
    // checked.
    DataArea dataArea;
    std::string dataAreaSource;
    // Set where some level found nothing, or fewer tiles than strays
    // (StrayHints).
    std::optional<StrayHint> hint;

    TileCount numTiles() const;
    TileCount numFound() const;
    TileCount numNotAccessible() const;
    TileCount numMissing() const;
    TileCount numOutside() const;
    TileCount numHoles() const;
    TileCount numOrphans() const;
    TileCount numStrays() const;
    // Whether any level counted its strays (numStrays sums those).
    bool anyStraysCounted() const;
};

// The result of `check` over the chosen datasets and levels.
struct CheckReport {
    std::string recordFile;
    std::string database;
    // The method asked for; each level names the one it used.
    CheckMethod method = CheckMethod::kList;
    std::vector<DatasetCheck> datasets;
    // Whether any name counted as a stray, or only names of the record's
    // file format (check --strays).
    bool straysOfAnyName = false;

    TileCount numTiles() const;
    TileCount numFound() const;
    TileCount numNotAccessible() const;
    TileCount numMissing() const;
    TileCount numOutside() const;
    TileCount numHoles() const;
    TileCount numOrphans() const;
    TileCount numStrays() const;
    bool anyStraysCounted() const;
    // Every tile found where data is expected.
    bool complete() const { return numMissing() == 0 && numNotAccessible() == 0; }
};

}  // namespace tiles

#endif
