#include "check/SubdividedParents.h"
#include "check/CheckReport.h"
#include "krdbmgriddataset.h"

#include <algorithm>
#include <cstdint>

namespace tiles {

namespace {

// The largest x the word-wide work takes: a parent's run of x bits and the
// offset of a row's first tile in it must leave room in a word.
const int kMaxWordSubdivision = 32;

// Each of the low bits of `bits` `times` times over: bit k fills bits
// k * times to k * times + times - 1. What falls past bit 63 is dropped.
std::uint64_t repeatBits(std::uint64_t bits, int times)
{
    if (times == 1)
        return bits;
    if (times == 2) {
        // The low 32 bits spread to the even places, then doubled.
        std::uint64_t spread = bits & 0xFFFFFFFFu;
        spread = (spread | (spread << 16)) & 0x0000FFFF0000FFFFu;
        spread = (spread | (spread << 8)) & 0x00FF00FF00FF00FFu;
        spread = (spread | (spread << 4)) & 0x0F0F0F0F0F0F0F0Fu;
        spread = (spread | (spread << 2)) & 0x3333333333333333u;
        spread = (spread | (spread << 1)) & 0x5555555555555555u;
        return spread | (spread << 1);
    }
    const std::uint64_t run = (std::uint64_t(1) << times) - 1;
    std::uint64_t repeated = 0;
    for (int position = 0; bits != 0 && position < 64; position += times, bits >>= 1) {
        if (bits & 1u)
            repeated |= run << position;
    }
    return repeated;
}

// Whether the grid gives tile (column, row) of `level` the parent the
// subdivision does.
bool parentAgrees(const krDBMGridDataset& grid, int level, std::int64_t column, std::int64_t row, int x, int y)
{
    int parentColumn = -1;
    int parentRow = -1;
    return grid.getParentTile(level, static_cast<int>(column), static_cast<int>(row), &parentColumn,
                              &parentRow) == 1 &&
           parentColumn == column / x && parentRow == row / y;
}

// Sets `bits` (not all clear) at `index` of `set`, which is allocated for
// `size` tiles when still empty.
void mark(TileBitset& set, TileCount size, std::uint64_t index, std::uint64_t bits)
{
    if (set.empty())
        set = TileBitset(size);
    set.setBits(index, bits);
}

}  // namespace

std::optional<SubdividedParents> SubdividedParents::of(const krDBMGridDataset& grid, const LevelCheck& parents,
                                                       const LevelCheck& level)
{
    int x = 0;
    int y = 0;
    if (grid.getLevelSubdivisions(level.level, &x, &y) != 1 || x < 1 || y < 1 || x > kMaxWordSubdivision ||
        parents.columns < 1 || parents.rows < 1 ||
        static_cast<std::int64_t>(level.columns) != static_cast<std::int64_t>(parents.columns) * x ||
        static_cast<std::int64_t>(level.rows) != static_cast<std::int64_t>(parents.rows) * y)
        return std::nullopt;
    // The corners, the tiles on either side of the first subdivision edge,
    // and 16 tiles along the diagonal.
    const std::int64_t lastColumn = level.columns - 1;
    const std::int64_t lastRow = level.rows - 1;
    std::int64_t sample[][2] = {{0, 0},
                                {lastColumn, 0},
                                {0, lastRow},
                                {lastColumn, lastRow},
                                {x - 1, y - 1},
                                {std::min<std::int64_t>(x, lastColumn), std::min<std::int64_t>(y, lastRow)}};
    for (const auto& tile : sample) {
        if (!parentAgrees(grid, level.level, tile[0], tile[1], x, y))
            return std::nullopt;
    }
    for (std::int64_t i = 0; i < 16; ++i) {
        if (!parentAgrees(grid, level.level, lastColumn * i / 15, lastRow * i / 15, x, y))
            return std::nullopt;
    }
    return SubdividedParents(x, y);
}

void SubdividedParents::markHolesAndOrphans(const LevelCheck& parents, LevelCheck& level) const
{
    // The level's tiles the check looked at whose parents it looked at too.
    const TileRange own = level.checked.clippedTo(level.columns, level.rows);
    const TileRange above = parents.checked.clippedTo(parents.columns, parents.rows);
    const std::int64_t firstColumn = std::max<std::int64_t>(own.firstColumn, std::int64_t(above.firstColumn) * m_x);
    const std::int64_t lastColumn =
        std::min<std::int64_t>(own.lastColumn, (std::int64_t(above.lastColumn) + 1) * m_x - 1);
    const std::int64_t firstRow = std::max<std::int64_t>(own.firstRow, std::int64_t(above.firstRow) * m_y);
    const std::int64_t lastRow = std::min<std::int64_t>(own.lastRow, (std::int64_t(above.lastRow) + 1) * m_y - 1);
    const bool levelBlocked = !level.notAccessible.empty();
    const bool parentsBlocked = !parents.notAccessible.empty();
    for (std::int64_t row = firstRow; row <= lastRow; ++row) {
        const std::uint64_t start = level.index(0, static_cast<int>(row));
        const std::uint64_t parentStart = parents.index(0, static_cast<int>(row / m_y));
        for (std::int64_t column = firstColumn; column <= lastColumn;) {
            // Up to 64 tiles from `column` on, and the parents over them,
            // repeated to line up with them.
            const std::int64_t parentColumn = column / m_x;
            const unsigned offset = static_cast<unsigned>(column - parentColumn * m_x);
            const unsigned count = static_cast<unsigned>(std::min<std::int64_t>(64 - offset, lastColumn - column + 1));
            const unsigned parentCount = static_cast<unsigned>((column + count - 1) / m_x - parentColumn + 1);
            const std::uint64_t parentIndex = parentStart + static_cast<std::uint64_t>(parentColumn);
            const std::uint64_t index = start + static_cast<std::uint64_t>(column);
            const std::uint64_t tiles = count == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << count) - 1;

            const std::uint64_t parentFound = repeatBits(parents.found.bits(parentIndex, parentCount), m_x) >> offset;
            const std::uint64_t parentNotAccessible =
                parentsBlocked ? repeatBits(parents.notAccessible.bits(parentIndex, parentCount), m_x) >> offset : 0;
            const std::uint64_t found = level.found.bits(index, count);
            const std::uint64_t notAccessible = levelBlocked ? level.notAccessible.bits(index, count) : 0;

            const std::uint64_t holes = ~found & ~notAccessible & parentFound & tiles;
            const std::uint64_t orphans = found & ~parentFound & ~parentNotAccessible & tiles;
            if (holes != 0)
                mark(level.holes, level.numTiles(), index, holes);
            if (orphans != 0)
                mark(level.orphans, level.numTiles(), index, orphans);
            column += count;
        }
    }
}

}  // namespace tiles
