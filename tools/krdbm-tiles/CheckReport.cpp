#include "CheckReport.h"

#include <numeric>

namespace tiles {

long long LevelCheck::numFound() const
{
    return std::accumulate(found.begin(), found.end(), 0LL);
}

bool LevelCheck::isFound(int column, int row) const
{
    return found[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)] != 0;
}

long long DatasetCheck::numTiles() const
{
    long long total = 0;
    for (const LevelCheck& level : levels)
        total += level.numTiles();
    return total;
}

long long DatasetCheck::numFound() const
{
    long long total = 0;
    for (const LevelCheck& level : levels)
        total += level.numFound();
    return total;
}

long long CheckReport::numTiles() const
{
    long long total = 0;
    for (const DatasetCheck& dataset : datasets)
        total += dataset.numTiles();
    return total;
}

long long CheckReport::numFound() const
{
    long long total = 0;
    for (const DatasetCheck& dataset : datasets)
        total += dataset.numFound();
    return total;
}

}  // namespace tiles
