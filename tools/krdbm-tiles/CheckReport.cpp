/*
 * Adds up tile counts from below: a report sums its datasets and a dataset its levels, anew on
 * each call.
 */
#include "CheckReport.h"

#include <numeric>

namespace tiles {

long long LevelCheck::numFound() const
{
    return std::accumulate(found.begin(), found.end(), 0LL);
}

bool LevelCheck::isFound(int column, int row) const
{
    // Tiles lie row by row: with 4 columns, column 1 of row 2 is entry 2 * 4 + 1 = 9.
    return found[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)] != 0;
}

// The sum of one count over a list of parts.
template <class Parts>
long long sumOf(const Parts& parts, long long (Parts::value_type::*count)() const)
{
    // An empty list gives 0.
    long long total = 0;
    for (const auto& part : parts)
        total += (part.*count)();
    return total;
}

long long DatasetCheck::numTiles() const
{
    return sumOf(levels, &LevelCheck::numTiles);
}

long long DatasetCheck::numFound() const
{
    return sumOf(levels, &LevelCheck::numFound);
}

long long CheckReport::numTiles() const
{
    return sumOf(datasets, &DatasetCheck::numTiles);
}

long long CheckReport::numFound() const
{
    return sumOf(datasets, &DatasetCheck::numFound);
}

}  // namespace tiles
