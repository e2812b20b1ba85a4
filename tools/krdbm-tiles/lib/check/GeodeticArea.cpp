/*
 * Converts a longitude/latitude rectangle into a bounding box in a dataset grid's own units.
 * toGrid walks the rectangle's outline, passes each sampled point through the grid's coordinate
 * converter and widens a running minimum and maximum. A missing coordinate system or a point that
 * fails to convert ends the walk with an Error, so a box is returned only when the whole outline
 * converted.
 */
#include "check/GeodeticArea.h"
#include "krCoordConverter.h"
#include "krdbmgriddataset.h"
#include "TilesError.h"
#include "zuVec.h"

#include <algorithm>
#include <sstream>

namespace tiles {

namespace {

std::string pointText(double longitude, double latitude)
{
    std::ostringstream text;
    // Seventeen significant digits tell any two doubles apart, so the message identifies the exact
    // point that failed.
    text.precision(17);
    text << "(" << longitude << ", " << latitude << ")";
    return text.str();
}

}  // namespace

DataArea GeodeticArea::toGrid(const krDBMGridDataset& grid, const std::string& datasetName, const DataArea& degrees)
{
    const krCoordConverter* converter = grid.getGridCoordConverter();
    if (!converter || !converter->getCoordSys())
        throw Error("--within-lonlat: dataset " + datasetName +
                    " has no grid coordinate system to convert degrees into");
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    bool first = true;
    // Around the area: from each corner along its edge to the next corner.
    const double corners[5][2] = {{degrees.minX(), degrees.minY()},
                                  {degrees.maxX(), degrees.minY()},
                                  {degrees.maxX(), degrees.maxY()},
                                  {degrees.minX(), degrees.maxY()},
                                  {degrees.minX(), degrees.minY()}};
    for (int edge = 0; edge < 4; ++edge) {
        for (int step = 0; step < kPointsPerEdge; ++step) {
            // The share runs from 0 to 63/64 and leaves out the edge's end, which the next edge
            // converts as its start: 4 * 64 = 256 points, no corner twice.
            const double share = static_cast<double>(step) / kPointsPerEdge;
            const double longitude = corners[edge][0] + (corners[edge + 1][0] - corners[edge][0]) * share;
            const double latitude = corners[edge][1] + (corners[edge + 1][1] - corners[edge][1]) * share;
            zuVec3<double> point;
            if (!converter->fromGeodetic(zuVec3<double>(longitude, latitude, 0.0), &point))
                throw Error("--within-lonlat: " + pointText(longitude, latitude) +
                            " has no place in the grid of dataset " + datasetName);
            // The first point sets all four bounds; otherwise the initial zeros would pull the
            // grid's origin into the box.
            minX = first ? point.x() : std::min(minX, point.x());
            minY = first ? point.y() : std::min(minY, point.y());
            maxX = first ? point.x() : std::max(maxX, point.x());
            maxY = first ? point.y() : std::max(maxY, point.y());
            first = false;
        }
    }
    return DataArea::fromOriginExtent(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace tiles
