#include "check/DataArea.h"
#include "krdbmgriddataset.h"
#include "NumberSyntax.h"
#include "TilesError.h"
#include "zuVec.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace tiles {

namespace {

// The first index in [0, count) for which `holds` is true, where `holds`
// is false up to some index and true from there on; count when it never
// holds.
int firstHolding(int count, const std::function<bool(int)>& holds)
{
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (holds(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

}  // namespace

DataArea DataArea::fromOriginExtent(double originX, double originY, double extentX, double extentY)
{
    DataArea area;
    area.m_minX = originX;
    area.m_minY = originY;
    area.m_maxX = originX + extentX;
    area.m_maxY = originY + extentY;
    return area;
}

DataArea DataArea::parse(const std::string& text)
{
    std::vector<double> values;
    std::size_t start = 0;
    while (values.size() < 5) {
        const std::size_t comma = text.find(',', start);
        double value = 0.0;
        if (!NumberSyntax::parseNumber(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), &value))
            break;
        values.push_back(value);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    const bool whole = values.size() == 4 && std::count(text.begin(), text.end(), ',') == 3;
    if (!whole)
        throw Error("--within " + text + ": expected X0,Y0,X1,Y1, the south-west and north-east corners in the "
                                         "grid's units (in degrees with --within-lonlat), each number as in JSON");
    if (!(values[2] > values[0]) || !(values[3] > values[1]))
        throw Error("--within " + text + ": the north-east corner (X1,Y1) must be east and north of the "
                                         "south-west one (X0,Y0)");
    DataArea area;
    area.m_minX = values[0];
    area.m_minY = values[1];
    area.m_maxX = values[2];
    area.m_maxY = values[3];
    return area;
}

TileRange DataArea::tilesOf(const krDBMGridDataset& grid, int level, int columns, int rows) const
{
    // Along each axis the tiles follow one another, so the tiles that meet
    // the area are one run of columns and one of rows.
    auto extents = [&grid, level](int column, int row, zuVec2<double>* min, zuVec2<double>* max) {
        return grid.getTileExtents(level, column, row, min, max) == 1;
    };
    // A tile meets the area only when they overlap by more than
    // kEdgeTolerance of the tile's size along each axis: the grid's edges
    // come out of origin + index * size, whose rounding (-7.8 + 12.8 =
    // 5.000000000000001) must not turn a tile that only touches the area
    // into one that meets it.
    zuVec2<double> min;
    zuVec2<double> max;
    const auto slackX = [&] { return kEdgeTolerance * (max.x() - min.x()); };
    const auto slackY = [&] { return kEdgeTolerance * (max.y() - min.y()); };
    TileRange range;
    range.firstColumn =
        firstHolding(columns, [&](int c) { return extents(c, 0, &min, &max) && max.x() > m_minX + slackX(); });
    range.lastColumn =
        firstHolding(columns, [&](int c) { return extents(c, 0, &min, &max) && min.x() >= m_maxX - slackX(); }) - 1;
    range.firstRow = firstHolding(rows, [&](int r) { return extents(0, r, &min, &max) && max.y() > m_minY + slackY(); });
    range.lastRow =
        firstHolding(rows, [&](int r) { return extents(0, r, &min, &max) && min.y() >= m_maxY - slackY(); }) - 1;
    if (range.empty())
        return TileRange();
    return range;
}

}  // namespace tiles
