/*
 * Answers where the levels and tiles of a tiled grid lie and how they relate, computed afresh on
 * each call from the layout's level list and coverage. Level numbers pass through levelOf, which
 * turns them into list entries, and areaOf supplies the covered area. Queries that can fail make
 * their checks before writing outputs, and an output pointer may be null. Nothing is cached, so a
 * changed layout or first level shows in the next query.
 */
#include "lxGridDataset.h"
#include "lxCountedRef.h"
#include "lxCoordSys.h"
#include "lxCoverage.h"
#include "lxLayout.h"
#include "lxLevel.h"
#include "lxLevelList.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

const int kSuccess = 1;
const int kFailure = -32767;

int clampToInt(std::int64_t value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Where the grid lies: the coverage, or the unit square without one.
struct Area {
    double originX = 0.0;
    double originY = 0.0;
    double extentX = 1.0;
    double extentY = 1.0;
};

// The tile that holds coordinate `value` along one axis of `count` tiles,
// clamped to the axis's first or last tile.
int closestIndex(double value, double origin, double extent, int count)
{
    if (extent == 0.0)
        return 0;
    // With origin 0, extent 1 and 4 tiles, 0.6 gives floor(2.4) = 2. A negative extent works too:
    // origin 10, extent -10 and value 4 also give 2.4.
    const double position = std::floor((value - origin) / extent * static_cast<double>(count));
    // The range is tested before the cast, since converting NaN or an out-of-range double to int
    // is undefined.
    if (std::isnan(position) || position < 0.0)
        return 0;
    // A value on the far edge gives position count, one past the last tile, and is pulled back
    // here.
    if (position > static_cast<double>(count - 1))
        return count - 1;
    return static_cast<int>(position);
}

// Entry `level - firstLevel` of the layout's level list, or null.
const lxLevel* levelOf(const lxLayout* layout, int firstLevel, int level)
{
    const lxLevelList* levels = layout ? layout->getLevelList() : nullptr;
    if (!levels)
        return nullptr;
    // The subtraction is done in 64 bits because level and firstLevel may lie at opposite ends of
    // int. With first level 3, level 5 is entry 2.
    const std::int64_t index = static_cast<std::int64_t>(level) - firstLevel;
    if (index < 0 || index >= levels->getNumLevels())
        return nullptr;
    return levels->getLevel(static_cast<int>(index));
}

Area areaOf(const lxLayout* layout)
{
    Area area;
    const lxCoverage* coverage = layout ? layout->getCoverage() : nullptr;
    if (coverage) {
        area.originX = coverage->getOriginX();
        area.originY = coverage->getOriginY();
        area.extentX = coverage->getExtentX();
        area.extentY = coverage->getExtentY();
    }
    return area;
}

}  // namespace

lxGridDataset::lxGridDataset() : m_layout(nullptr), m_coordSys(nullptr), m_firstLevel(0) {}

lxGridDataset::~lxGridDataset()
{
    setLayout(nullptr);
    setCoordSys(nullptr);
}

void lxGridDataset::setLayout(lxLayout* layout)
{
    lxRepoint(m_layout, layout);
}

void lxGridDataset::setCoordSys(lxCoordSys* coordSys)
{
    lxRepoint(m_coordSys, coordSys);
}

void lxGridDataset::setFirstLevel(int firstLevel)
{
    m_firstLevel = firstLevel;
}

int lxGridDataset::getFirstLevel() const
{
    return m_firstLevel;
}

int lxGridDataset::getLastLevel() const
{
    // Without levels this is one below the first level: first level 0 gives -1.
    return clampToInt(static_cast<std::int64_t>(m_firstLevel) + getNumLevels() - 1);
}

int lxGridDataset::getNumLevels() const
{
    const lxLevelList* levels = m_layout ? m_layout->getLevelList() : nullptr;
    return levels ? levels->getNumLevels() : 0;
}

bool lxGridDataset::levelExists(int level) const
{
    return levelOf(m_layout, m_firstLevel, level) != nullptr;
}

bool lxGridDataset::cellExists(int level, int column, int row) const
{
    const lxLevel* entry = levelOf(m_layout, m_firstLevel, level);
    return entry && column >= 0 && column < entry->getColumns() && row >= 0 && row < entry->getRows();
}

void lxGridDataset::getGridExtents(zuVec2<double>* min, zuVec2<double>* max) const
{
    const Area area = areaOf(m_layout);
    // A negative extent puts the far corner below the origin, so min and max are sorted per axis.
    const double farX = area.originX + area.extentX;
    const double farY = area.originY + area.extentY;
    if (min)
        *min = zuVec2<double>(std::min(area.originX, farX), std::min(area.originY, farY));
    if (max)
        *max = zuVec2<double>(std::max(area.originX, farX), std::max(area.originY, farY));
}

int lxGridDataset::getTileExtents(int level, int column, int row, zuVec2<double>* min,
                                  zuVec2<double>* max) const
{
    // Past this check the entry is not null and both counts are at least 1, so the divisions below
    // have a non-zero divisor.
    if (!cellExists(level, column, row))
        return kFailure;
    const lxLevel* entry = levelOf(m_layout, m_firstLevel, level);
    const Area area = areaOf(m_layout);
    // Origin -180, extent 360 and 4 columns give a step of 90, so column 1 runs from -90 to 0.
    const double stepX = area.extentX / entry->getColumns();
    const double stepY = area.extentY / entry->getRows();
    const double x0 = area.originX + column * stepX;
    // The far edge uses the formula of the next tile's near edge instead of adding a step to x0,
    // so rounding does not set neighbours apart.
    const double x1 = area.originX + (static_cast<double>(column) + 1.0) * stepX;
    const double y0 = area.originY + row * stepY;
    const double y1 = area.originY + (static_cast<double>(row) + 1.0) * stepY;
    if (min)
        *min = zuVec2<double>(std::min(x0, x1), std::min(y0, y1));
    if (max)
        *max = zuVec2<double>(std::max(x0, x1), std::max(y0, y1));
    return kSuccess;
}

int lxGridDataset::getTileCenter(int level, int column, int row, zuVec2<double>* center) const
{
    if (!cellExists(level, column, row))
        return kFailure;
    const lxLevel* entry = levelOf(m_layout, m_firstLevel, level);
    const Area area = areaOf(m_layout);
    // Half a tile is added to the index: column 1 of 4 over origin 0 and extent 1 is centred at
    // 1.5 * 0.25 = 0.375.
    if (center)
        *center = zuVec2<double>(area.originX + (column + 0.5) * (area.extentX / entry->getColumns()),
                                 area.originY + (row + 0.5) * (area.extentY / entry->getRows()));
    return kSuccess;
}

int lxGridDataset::getLevelSubdivisions(int level, int* subdivisionsX, int* subdivisionsY) const
{
    const lxLevel* entry = levelOf(m_layout, m_firstLevel, level);
    if (!entry)
        return kFailure;
    int x = 1;
    int y = 1;
    if (level != m_firstLevel) {
        // level > first level here, so level - 1 does not overflow.
        const lxLevel* before = levelOf(m_layout, m_firstLevel, level - 1);
        const std::int64_t columnsBefore = before->getColumns();
        const std::int64_t rowsBefore = before->getRows();
        // Whole-number division: 8 columns after 4 give 2, and 10 after 4 also give 2. A level
        // before without columns gives 0.
        x = columnsBefore != 0 ? clampToInt(entry->getColumns() / columnsBefore) : 0;
        y = rowsBefore != 0 ? clampToInt(entry->getRows() / rowsBefore) : 0;
    }
    if (subdivisionsX)
        *subdivisionsX = x;
    if (subdivisionsY)
        *subdivisionsY = y;
    return kSuccess;
}

// Rows come before columns here, unlike the column, row order of the tile queries.
int lxGridDataset::getLevelDimensions(int level, int* rows, int* columns) const
{
    const lxLevel* entry = levelOf(m_layout, m_firstLevel, level);
    if (!entry)
        return kFailure;
    if (rows)
        *rows = entry->getRows();
    if (columns)
        *columns = entry->getColumns();
    return kSuccess;
}

void lxGridDataset::getMaxDimensions(int* rows, int* columns) const
{
    int maxRows = 0;
    int maxColumns = 0;
    const lxLevelList* levels = m_layout ? m_layout->getLevelList() : nullptr;
    for (int i = 0; levels && i < levels->getNumLevels(); ++i) {
        const lxLevel* entry = levels->getLevel(i);
        maxRows = std::max(maxRows, entry->getRows());
        maxColumns = std::max(maxColumns, entry->getColumns());
    }
    if (rows)
        *rows = maxRows;
    if (columns)
        *columns = maxColumns;
}

int lxGridDataset::getParentTile(int level, int column, int row, int* parentColumn, int* parentRow) const
{
    // The first level has no parent, and testing this first keeps level - 1 below from
    // overflowing.
    if (level <= m_firstLevel || !cellExists(level, column, row))
        return kFailure;
    const lxLevel* entry = levelOf(m_layout, m_firstLevel, level);
    const lxLevel* before = levelOf(m_layout, m_firstLevel, level - 1);
    // column < columns and row < rows, so both quotients fit an int.
    const std::int64_t pc = static_cast<std::int64_t>(column) * before->getColumns() / entry->getColumns();
    // Multiplying before dividing keeps the fraction: row 5 of 8 over 4 rows before is 20 / 8 = 2.
    // The 64-bit product cannot overflow.
    const std::int64_t pr = static_cast<std::int64_t>(row) * before->getRows() / entry->getRows();
    if (parentColumn)
        *parentColumn = clampToInt(pc);
    if (parentRow)
        *parentRow = clampToInt(pr);
    return kSuccess;
}

bool lxGridDataset::getClosestTile(int level, const zuVec2<double>& point, int* column, int* row) const
{
    const lxLevel* entry = levelOf(m_layout, m_firstLevel, level);
    // Clamping needs a last tile to clamp to, so a level without columns or rows is refused.
    if (!entry || entry->getColumns() <= 0 || entry->getRows() <= 0)
        return false;
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return false;
    const Area area = areaOf(m_layout);
    const int c = closestIndex(point.x(), area.originX, area.extentX, entry->getColumns());
    const int r = closestIndex(point.y(), area.originY, area.extentY, entry->getRows());
    if (column)
        *column = c;
    if (row)
        *row = r;
    return true;
}
