/*
 * Compares the column and row ranges of the surveyed tile files with a grid's levels, coverage and
 * data extent. cutLevels() looks only at the outermost level numbers and may shorten the grid,
 * while fits() checks each surveyed level's ranges without changing it. Rows pass through
 * southRow() before a coordinate is computed from them, since areas extend upwards from their
 * origin. The survey is held by reference, so it must outlive the object.
 */
#include "tms/SurveyFit.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tiles {

namespace {

// A tile meets an area when they overlap by more than this fraction of the
// tile's size; a tile that only touches it, through rounding, does not.
const double kMeetTolerance = 1e-9;

}  // namespace

SurveyFit::SurveyFit(const TmsFileSurvey& survey, const std::string& root) : m_survey(survey), m_root(root) {}

std::string SurveyFit::numberText(double value)
{
    std::ostringstream out;
    // The default of six digits would print 20037508.34 as 2.00375e+07; twelve keep it whole.
    out.precision(12);
    out << value;
    return out.str();
}

std::string SurveyFit::areaText(const TmsImport::Area& area)
{
    return "(" + numberText(area.originX) + ", " + numberText(area.originY) + ") to (" +
           numberText(area.originX + area.extentX) + ", " + numberText(area.originY + area.extentY) + ")";
}

// A data extent in degrees beyond a pole holds no data: a single tile
// of 360 degrees reaches past one, its files never do.
bool SurveyFit::beyondPoles(const TmsImport::Grid& grid)
{
    const TmsImport::Area& d = grid.dataExtent;
    return grid.coordSys == "EPSG:4326" && (d.originY < -90.0 || d.originY + d.extentY > 90.0);
}

bool SurveyFit::cutLevels(TmsImport::Grid& grid, std::vector<std::string>& notes, std::string& misfit) const
{
    // Neither the survey nor the grid may be without levels here, as front() and back() need an
    // element. Both lists must also run from the lowest level to the highest for these ends to be
    // their limits.
    const int first = m_survey.levels().front().number;
    const int last = m_survey.levels().back().number;
    const int gridFirst = grid.levels.front().level;
    const int gridLast = grid.levels.back().level;
    if (first < gridFirst || last > gridLast) {
        // When folders stick out at both ends, only the lower one is named.
        misfit = "the folder " + std::to_string(first < gridFirst ? first : last) +
                 " is no level of the tile sets (" + std::to_string(gridFirst) + " to " +
                 std::to_string(gridLast) + ")";
        return false;
    }
    if (first == gridFirst && last == gridLast)
        return true;
    std::vector<TmsImport::Level> kept;
    for (const TmsImport::Level& level : grid.levels) {
        // Levels between the ends stay even if they have no folder: with folders 3 and 5 and a
        // grid of 0 to 7, levels 3, 4 and 5 are kept.
        if (level.level >= first && level.level <= last)
            kept.push_back(level);
    }
    notes.push_back("TileMap/TileSets: levels " + std::to_string(gridFirst) + " to " + std::to_string(gridLast) +
                    " are described, the folders of tiles under " + m_root + " are " + std::to_string(first) +
                    " to " + std::to_string(last) + "; the record has those");
    grid.levels = std::move(kept);
    return true;
}

const TmsImport::Level* SurveyFit::levelOf(const TmsImport::Grid& grid, int number)
{
    for (const TmsImport::Level& level : grid.levels) {
        if (level.level == number)
            return &level;
    }
    return nullptr;
}

bool SurveyFit::coversGrid(const TmsImport::Grid& grid)
{
    return coversGrid(grid, grid.dataExtent);
}

bool SurveyFit::coversGrid(const TmsImport::Grid& grid, const TmsImport::Area& d)
{
    const TmsImport::Area& c = grid.coverage;
    // In degrees the top to reach is at most 90: a coverage from -90 that is 360 high would
    // otherwise ask for data up to 270.
    const double top = grid.coordSys == "EPSG:4326" ? std::min(c.originY + c.extentY, 90.0) : c.originY + c.extentY;
    // A millionth of the longer side absorbs rounding in the described numbers; for 360 degrees
    // that is 0.00036.
    const double tolerance = 1e-6 * std::max(c.extentX, c.extentY);
    return d.originX <= c.originX + tolerance && d.originY <= c.originY + tolerance &&
           d.originX + d.extentX >= c.originX + c.extentX - tolerance && d.originY + d.extentY >= top - tolerance;
}

int SurveyFit::southRow(const TmsImport::Grid& grid, const TmsImport::Level& level, int row)
{
    // The same formula converts in both directions: of 8 rows, row 0 from the north is row 7 from
    // the south.
    return grid.rowsFromNorth ? level.rows - 1 - row : row;
}

bool SurveyFit::meets(double origin, double span, int index, double low, double high)
{
    const double start = origin + span * index;
    // The difference is the length of the overlap, zero when the two only touch and negative when
    // they are apart. Tile 2 of span 10 from origin 0 covers 20 to 30; against 0 to 20 it gives 20
    // - 20 = 0, so it does not meet.
    return std::min(start + span, high) - std::max(start, low) > kMeetTolerance * span;
}

bool SurveyFit::fits(const TmsImport::Grid& grid, std::string& misfit) const
{
    for (const TmsFileSurvey::Level& files : m_survey.levels()) {
        const TmsImport::Level* level = levelOf(grid, files.number);
        const std::string where = "level " + std::to_string(files.number) + " (" + std::to_string(files.tiles) +
                                  " files, columns " + std::to_string(files.minColumn) + " to " +
                                  std::to_string(files.maxColumn) + ", rows " + std::to_string(files.minRow) +
                                  " to " + std::to_string(files.maxRow) + ")";
        if (!level) {
            misfit = where + " is no level of the tile sets";
            return false;
        }
        // Indices start at 0, so a column equal to the count is already outside: a grid of 8
        // columns ends at column 7.
        if (files.maxColumn >= level->columns || files.maxRow >= level->rows) {
            misfit = where + " lies outside the grid of " + std::to_string(level->columns) + " x " +
                     std::to_string(level->rows) + " tiles";
            return false;
        }
        if (!grid.hasDataExtent)
            continue;
        const double spanX = grid.coverage.extentX / level->columns;
        const double spanY = grid.coverage.extentY / level->rows;
        const TmsImport::Area& d = grid.dataExtent;
        // Flipping reverses the order of the rows: of 8 rows, 1 to 3 from the north become 6 to 4,
        // so the smaller result has to be picked anew.
        const int south = std::min(southRow(grid, *level, files.minRow), southRow(grid, *level, files.maxRow));
        const int north = std::max(southRow(grid, *level, files.minRow), southRow(grid, *level, files.maxRow));
        // Testing the outermost columns and rows is enough: the extent is one unbroken stretch
        // along each axis, so what meets it at both ends also meets it in between.
        const bool inside =
            meets(grid.coverage.originX, spanX, files.minColumn, d.originX, d.originX + d.extentX) &&
            meets(grid.coverage.originX, spanX, files.maxColumn, d.originX, d.originX + d.extentX) &&
            meets(grid.coverage.originY, spanY, south, d.originY, d.originY + d.extentY) &&
            meets(grid.coverage.originY, spanY, north, d.originY, d.originY + d.extentY);
        if (!inside) {
            misfit = where + " has tiles outside the data extent " + areaText(d);
            return false;
        }
    }
    return true;
}

TmsImport::Area SurveyFit::areaOf(const TmsImport::Grid& grid, const TmsImport::Level& level,
                              const TmsFileSurvey::Level& files)
{
    const double spanX = grid.coverage.extentX / level.columns;
    const double spanY = grid.coverage.extentY / level.rows;
    const int south = std::min(southRow(grid, level, files.minRow), southRow(grid, level, files.maxRow));
    const int north = std::max(southRow(grid, level, files.minRow), southRow(grid, level, files.maxRow));
    TmsImport::Area area;
    area.originX = grid.coverage.originX + spanX * files.minColumn;
    area.originY = grid.coverage.originY + spanY * south;
    // Both end columns count, hence the 1: columns 2 to 5 are four tiles wide.
    area.extentX = spanX * (files.maxColumn - files.minColumn + 1);
    area.extentY = spanY * (north - south + 1);
    return area;
}

TmsImport::Area SurveyFit::filesExtent(const TmsImport::Grid& grid) const
{
    const TmsFileSurvey::Level& finest = m_survey.levels().back();
    // levelOf() returns null for a level the grid lacks, so the grid must contain the finest
    // surveyed level, as it does once fits() has returned true for it.
    return areaOf(grid, *levelOf(grid, finest.number), finest);
}

}  // namespace tiles
