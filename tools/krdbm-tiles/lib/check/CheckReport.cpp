/*
 * Adds up tile counts from levels to datasets to the whole report, and words the reason why a
 * level has no stray count. The totals are recomputed from the parts on each call, so they follow
 * changes to the levels without any cached state. Each sum goes through sumOf and addTiles, which
 * stop at the largest value.
 */
#include "check/CheckReport.h"

#include <functional>
#include <limits>

namespace tiles {

// The test subtracts rather than adds, so it cannot wrap itself: with b = 1 and a at the largest
// value, a > largest - 1 holds and the largest value is returned.
TileCount addTiles(TileCount a, TileCount b)
{
    const TileCount largest = std::numeric_limits<TileCount>::max();
    return a > largest - b ? largest : a + b;
}

const char* straysNotCountedReason(const LevelCheck& level, CheckMethod asked)
{
    if (level.straysCounted)
        return nullptr;
    // `asked` comes before level.method: if status queries were requested, that is the reason, and
    // the one-directory-per-tile text would be wrong. Past this test, kStat on the level means the
    // list method switched for it.
    if (asked == CheckMethod::kStat)
        return "--method stat answers by status queries and reads no directory";
    if (level.method == CheckMethod::kStat)
        return "one directory per tile: status queries answered, no directory was read";
#ifdef _WIN32
    // Names compare without letter case there, so none is read back.
    return "on Windows the tiles' names are built, not read back from the directories";
#else
    return "the level's names cannot be read back from the directories, so they were built per tile";
#endif
}

// The sum of one count over a list of parts: `count` is a member function
// or a member of the parts.
template <class Parts, class Count>
TileCount sumOf(const Parts& parts, Count count)
{
    TileCount total = 0;
    for (const auto& part : parts)
        total = addTiles(total, std::invoke(count, part));
    return total;
}

// One level cannot overflow, as two non-negative ints multiply to less than 2^62, but five levels
// of the largest size exceed 64 bits and saturate.
TileCount DatasetCheck::numTiles() const
{
    return sumOf(levels, &LevelCheck::numTiles);
}

TileCount DatasetCheck::numFound() const
{
    return sumOf(levels, &LevelCheck::numFound);
}

TileCount DatasetCheck::numNotAccessible() const
{
    return sumOf(levels, &LevelCheck::numNotAccessible);
}

TileCount DatasetCheck::numMissing() const
{
    return sumOf(levels, &LevelCheck::numMissing);
}

TileCount DatasetCheck::numOutside() const
{
    return sumOf(levels, &LevelCheck::numOutside);
}

TileCount DatasetCheck::numHoles() const
{
    return sumOf(levels, &LevelCheck::numHoles);
}

TileCount DatasetCheck::numOrphans() const
{
    return sumOf(levels, &LevelCheck::numOrphans);
}

TileCount DatasetCheck::numStrays() const
{
    // A data member here, unlike the other counts; std::invoke in sumOf reads it the same way as
    // it calls a method.
    return sumOf(levels, &LevelCheck::numStrays);
}

// Tells a numStrays of 0 that was counted from one where no level counted; false without levels.
bool DatasetCheck::anyStraysCounted() const
{
    for (const LevelCheck& level : levels) {
        if (level.straysCounted)
            return true;
    }
    return false;
}

TileCount CheckReport::numTiles() const
{
    return sumOf(datasets, &DatasetCheck::numTiles);
}

TileCount CheckReport::numFound() const
{
    return sumOf(datasets, &DatasetCheck::numFound);
}

TileCount CheckReport::numNotAccessible() const
{
    return sumOf(datasets, &DatasetCheck::numNotAccessible);
}

TileCount CheckReport::numMissing() const
{
    return sumOf(datasets, &DatasetCheck::numMissing);
}

TileCount CheckReport::numOutside() const
{
    return sumOf(datasets, &DatasetCheck::numOutside);
}

TileCount CheckReport::numHoles() const
{
    return sumOf(datasets, &DatasetCheck::numHoles);
}

TileCount CheckReport::numOrphans() const
{
    return sumOf(datasets, &DatasetCheck::numOrphans);
}

TileCount CheckReport::numStrays() const
{
    return sumOf(datasets, &DatasetCheck::numStrays);
}

bool CheckReport::anyStraysCounted() const
{
    for (const DatasetCheck& dataset : datasets) {
        if (dataset.anyStraysCounted())
            return true;
    }
    return false;
}

}  // namespace tiles
