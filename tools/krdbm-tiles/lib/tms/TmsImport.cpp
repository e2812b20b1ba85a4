/*
 * Turns a parsed TMS document into a grid of levels, and that grid into the JSON text of a record.
 * Mapper does the first half: the coarsest tile set fixes the area covered, and the tile counts of
 * the levels follow from dividing that area by their tile sizes. A document that does not fit such
 * a grid ends in an Error giving the source and the path of the element concerned. record() and
 * recordText() take the finished Grid and rely on what grid() has checked, above all that the
 * levels ascend without gaps.
 */
#include "tms/TmsImport.h"
#include "krdbmlimits.h"
#include "TilesError.h"
#include "tms/TmsTileMap.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>

namespace tiles {

// record() chooses between the two patterns by Grid::rowsFromNorth. grid() does not set that flag,
// so a caller that wants the second pattern sets it between the two calls.
const char* const TmsImport::kPattern = "$(LEVEL)/$(COL)/$(ROW).$(FILEFORMAT)";
const char* const TmsImport::kPatternFromNorth = "$(LEVEL)/$(COL)/$(ROW_R).$(FILEFORMAT)";

namespace {

const double kPi = 3.14159265358979323846;
// Web Mercator: the sphere's radius and half the side of its square world.
const double kEarthRadius = 6378137.0;
const double kMercatorHalfSide = kPi * kEarthRadius;
// The latitude whose projected y equals kMercatorHalfSide, which is what makes the projected world
// a square; mercatorY() clamps to it.
const double kMercatorMaxLatitude = 85.051128779806592;
// Tile counts are computed in double; a count within this fraction of a
// whole number is that number (documents print resolutions rounded).
const double kTolerance = 1e-6;
// The record file's limit.
const int kMaxLevels = 64;
// The module writes a token's text, the extension among them, in its token
// buffer; a longer one leaves every tile without a file name.
const std::size_t kMaxExtension = krDBMLimits::kTokenCapacity - 1;
// The width and height of the world in degrees, for the grids in EPSG:4326;
// a grid of one 360-degree tile at level 0 is 360 degrees high.
const double kWorldDegrees = 360.0;

// Decides where the covered area comes from: fixed world bounds for the first two, the document's
// own origin and bounding box for kRaster.
enum class Profile { kGeodetic, kMercator, kRaster };

std::string lowerCase(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for the negative values
    // a plain char can have, as in UTF-8 text.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string numberText(double value)
{
    // Fifteen significant digits keep small resolutions readable in errors, where std::to_string
    // would stop at six decimals: 0.0000107 would come out as 0.000011.
    std::ostringstream out;
    out.precision(15);
    out << value;
    return out.str();
}

// Works on one document for one call. It keeps a reference to the map, which must outlive it, and
// its methods are const: results go back by return value and problems by fail().
class Mapper {
public:
    Mapper(const TmsTileMap& map, const std::string& source) : m_map(map), m_source(source) {}

    // The map must have at least one tile set, since the coarsest one is indexed here. Example: a
    // geodetic map with 256-pixel tiles and 0.703125 degrees a pixel has tiles of 180 degrees, so
    // the coverage is 360 by 180 and the level has 2 columns and 1 row; the next level, at
    // 0.3515625, has 4 by 2.
    TmsImport::Grid grid() const
    {
        TmsImport::Grid grid;
        checkExtension();
        const Profile profile = profileOf();
        grid.coordSys = coordSysOf(profile);
        // One entry per tile set in the document's order, so levels[i] belongs to tileSets[i]
        // until the sort below. The loop that fills in columns and rows depends on that and has to
        // stay before the sort.
        std::vector<TmsImport::Level> levels = levelNumbers();
        const std::size_t coarsest = coarsestTileSet();
        const double spanX = m_map.tileSets[coarsest].unitsPerPixel * m_map.tileWidth;
        const double spanY = m_map.tileSets[coarsest].unitsPerPixel * m_map.tileHeight;
        checkTileSpan(grid.coordSys, profile, coarsest, spanX, spanY);
        grid.coverage = coverageOf(profile, spanX, spanY);
        for (std::size_t i = 0; i < m_map.tileSets.size(); ++i) {
            TmsImport::Level& level = levels[i];
            const double units = m_map.tileSets[i].unitsPerPixel;
            level.columns = tileCount(grid.coverage.extentX, units * m_map.tileWidth, i, "x");
            level.rows = tileCount(grid.coverage.extentY, units * m_map.tileHeight, i, "y");
        }
        // Tile sets may come in another order in the document; checkConsecutive() compares
        // neighbours and record() takes the first level from the front, so both need this order.
        std::sort(levels.begin(), levels.end(),
                  [](const TmsImport::Level& a, const TmsImport::Level& b) { return a.level < b.level; });
        checkConsecutive(levels);
        grid.levels = std::move(levels);
        // The bounding box limits the data, not the grid. Without one the record simply has no
        // dataExtent; a raster map without one has already failed in coverageOf().
        if (m_map.hasBoundingBox) {
            grid.hasDataExtent = true;
            grid.dataExtent = dataExtentOf(profile);
            checkOverlap(grid.dataExtent, grid.coverage);
        }
        return grid;
    }

private:
    // Being [[noreturn]], it lets profileOf() end in a call to it without returning a value.
    [[noreturn]] void fail(const std::string& where, const std::string& problem) const
    {
        throw Error(m_source + ": " + where + ": " + problem);
    }

    std::string tileSetPath(std::size_t index) const
    {
        // The index is the position in the document's list, from 0, and not the level number; the
        // two differ when a map starts at level 5.
        return "TileMap/TileSets/TileSet[" + std::to_string(index) + "]";
    }

    // The extension is the file format token's text and the last part of
    // each tile's name.
    void checkExtension() const
    {
        const char* const path = "TileMap/TileFormat/@extension";
        if (m_map.extension.size() > kMaxExtension)
            fail(path, "has " + std::to_string(m_map.extension.size()) + " characters; the module writes at most " +
                           std::to_string(kMaxExtension) + " for $(FILEFORMAT), so it would name no tile");
        if (m_map.extension.find_first_of("/\\") != std::string::npos)
            fail(path, "\"" + m_map.extension + "\" holds a path separator, which would put the tiles in other "
                                                  "folders than the TMS layout's");
    }

    // A tile of the coarsest level larger than the world is no grid in
    // degrees or on the Web Mercator square: its coverage would reach
    // around the earth many times.
    void checkTileSpan(const std::string& coordSys, Profile profile, std::size_t coarsest, double spanX,
                       double spanY) const
    {
        double world = 0.0;
        const char* units = "";
        // Tested by the coordinate system and not by the profile, so that a raster map in
        // EPSG:4326 is held to the same bound as a geodetic one. Its name is still in the
        // document's spelling there, hence the lower case.
        if (lowerCase(coordSys) == "epsg:4326") {
            world = kWorldDegrees;
            units = " degrees";
        } else if (profile == Profile::kMercator) {
            world = 2.0 * kMercatorHalfSide;
            units = " metres";
        } else {
            return;
        }
        // A tile exactly as large as the world passes: one 360-degree tile at level 0 is a usual
        // geodetic grid.
        if (spanX > world || spanY > world)
            fail(tileSetPath(coarsest) + "/@units-per-pixel",
                 "tiles of " + numberText(m_map.tileSets[coarsest].unitsPerPixel) + " units a pixel are " +
                     numberText(spanX) + " by " + numberText(spanY) + units + ", larger than the world (" +
                     numberText(world) + units + ")");
    }

    // `high` - `low` as a finite number, else an error naming the attribute
    // of the two values that lies farther out.
    double span(double low, const char* lowPath, double high, const char* highPath) const
    {
        // Two finite ends can still overflow, as 1e308 minus -1e308 does. When both lie equally
        // far out, the lower one is named.
        const double size = high - low;
        if (!std::isfinite(size))
            fail(std::abs(low) >= std::abs(high) ? lowPath : highPath,
                 "the area from " + numberText(low) + " to " + numberText(high) +
                     " is wider than a number holds");
        return size;
    }

    // Touching edges leave no tile with data, as the record loader says.
    void checkOverlap(const TmsImport::Area& data, const TmsImport::Area& coverage) const
    {
        // The comparisons are strict: data that starts at x = 180 beside a coverage ending at 180
        // fails the first one.
        const bool overlaps = data.originX < coverage.originX + coverage.extentX &&
                              coverage.originX < data.originX + data.extentX &&
                              data.originY < coverage.originY + coverage.extentY &&
                              coverage.originY < data.originY + data.extentY;
        if (!overlaps)
            fail("TileMap/BoundingBox", "(" + numberText(data.originX) + ", " + numberText(data.originY) + ") to (" +
                                            numberText(data.originX + data.extentX) + ", " +
                                            numberText(data.originY + data.extentY) + ") lies outside the grid, (" +
                                            numberText(coverage.originX) + ", " + numberText(coverage.originY) +
                                            ") to (" + numberText(coverage.originX + coverage.extentX) + ", " +
                                            numberText(coverage.originY + coverage.extentY) + ")");
    }

    Profile profileOf() const
    {
        const std::string profile = lowerCase(m_map.profile);
        if (profile == "geodetic" || profile == "global-geodetic")
            return Profile::kGeodetic;
        if (profile == "mercator" || profile == "global-mercator")
            return Profile::kMercator;
        if (profile == "raster" || profile == "local" || profile == "none")
            return Profile::kRaster;
        fail("TileMap/TileSets/@profile",
             "\"" + m_map.profile + "\" is not a profile this import knows (geodetic, mercator, raster)");
    }

    std::string coordSysOf(Profile profile) const
    {
        const std::string srs = lowerCase(m_map.srs);
        // The two world profiles return one fixed spelling whichever accepted name the document
        // used, so a map in OSGEO:41001 gets EPSG:3857 in its record.
        switch (profile) {
        case Profile::kGeodetic:
            if (srs != "epsg:4326")
                fail("TileMap/SRS", "a geodetic tile map is in EPSG:4326, not \"" + m_map.srs + "\"");
            return "EPSG:4326";
        case Profile::kMercator:
            if (srs != "epsg:3857" && srs != "epsg:900913" && srs != "osgeo:41001")
                fail("TileMap/SRS", "a mercator tile map is in EPSG:3857, not \"" + m_map.srs + "\"");
            return "EPSG:3857";
        case Profile::kRaster:
            break;
        }
        // A raster's own system: only an "AUTHORITY:CODE" name can stand in
        // a record; well-known text leaves the grid in the document's units.
        const std::size_t colon = srs.find(':');
        // Letters, a colon and digits, with neither side empty: "EPSG:25832" passes, while "EPSG:"
        // and "urn:ogc:def" do not. The search stops at the first colon, so a second one fails the
        // digit test.
        const bool named = colon != std::string::npos && colon > 0 && colon + 1 < srs.size() &&
                           std::all_of(srs.begin(), srs.begin() + static_cast<std::ptrdiff_t>(colon),
                                       [](unsigned char c) { return std::isalpha(c) != 0; }) &&
                           std::all_of(srs.begin() + static_cast<std::ptrdiff_t>(colon) + 1, srs.end(),
                                       [](unsigned char c) { return std::isdigit(c) != 0; });
        return named ? m_map.srs : std::string();
    }

    // Each tile set's level is the number its folder (the last part of its
    // href) is named by, since $(LEVEL) names that folder.
    std::vector<TmsImport::Level> levelNumbers() const
    {
        std::vector<TmsImport::Level> levels;
        for (std::size_t i = 0; i < m_map.tileSets.size(); ++i) {
            std::string folder = m_map.tileSets[i].href;
            // Trailing slashes go first, or the part after the last slash would be empty:
            // "tiles/7/" becomes "tiles/7" and then "7". An href of slashes alone ends up empty
            // and is refused below.
            while (!folder.empty() && folder.back() == '/')
                folder.pop_back();
            folder = folder.substr(folder.find_last_of('/') == std::string::npos ? 0 : folder.find_last_of('/') + 1);
            // At most nine digits, so that std::stoi below cannot throw for a number out of range.
            const bool digits = !folder.empty() && folder.size() <= 9 &&
                                std::all_of(folder.begin(), folder.end(),
                                            [](unsigned char c) { return std::isdigit(c) != 0; });
            if (!digits)
                fail(tileSetPath(i) + "/@href", "\"" + m_map.tileSets[i].href +
                                                    "\" does not end in a level number, which the pattern " +
                                                    TmsImport::kPattern + " needs");
            TmsImport::Level level;
            level.level = std::stoi(folder);
            level.name = folder;
            levels.push_back(level);
        }
        return levels;
    }

    std::size_t coarsestTileSet() const
    {
        std::size_t coarsest = 0;
        // Goes by resolution and not by level number or position, because the coverage must be
        // made of whole tiles of the largest size. Of equal resolutions the first is kept.
        for (std::size_t i = 1; i < m_map.tileSets.size(); ++i) {
            if (m_map.tileSets[i].unitsPerPixel > m_map.tileSets[coarsest].unitsPerPixel)
                coarsest = i;
        }
        return coarsest;
    }

    TmsImport::Area coverageOf(Profile profile, double spanX, double spanY) const
    {
        double minX = 0.0;
        double minY = 0.0;
        double maxX = 0.0;
        double maxY = 0.0;
        switch (profile) {
        case Profile::kGeodetic:
            minX = -180.0, minY = -90.0, maxX = 180.0, maxY = 90.0;
            // Only the longitude is tested. A grid that starts with one 360-degree tile has half a
            // tile over the 180 degrees of latitude, which coveringExtent() rounds up to a whole
            // one, so the coverage runs from -90 to 270.
            if (!isWhole(360.0 / spanX))
                fail("TileMap/TileSets", "tiles of " + numberText(spanX) +
                                             " degrees do not divide the 360 degrees of longitude; "
                                             "not a geodetic grid");
            break;
        case Profile::kMercator:
            minX = minY = -kMercatorHalfSide;
            maxX = maxY = kMercatorHalfSide;
            // Both directions are tested here, since tile width and height may differ and the
            // square has to be filled exactly along each.
            if (!isWhole(2.0 * kMercatorHalfSide / spanX) || !isWhole(2.0 * kMercatorHalfSide / spanY))
                fail("TileMap/TileSets", "tiles of " + numberText(spanX) + " by " + numberText(spanY) +
                                             " metres do not divide the Web Mercator square; "
                                             "not a mercator grid");
            break;
        case Profile::kRaster:
            if (!m_map.hasBoundingBox)
                fail("TileMap", "a raster tile map needs a BoundingBox");
            // Tiles are counted from the origin, so it takes precedence over the corner of the
            // bounding box when the document gives one. The far corner comes from the box in
            // either case.
            minX = m_map.hasOrigin ? m_map.originX : m_map.boundingBox.minX;
            minY = m_map.hasOrigin ? m_map.originY : m_map.boundingBox.minY;
            maxX = m_map.boundingBox.maxX;
            maxY = m_map.boundingBox.maxY;
            // Written as "not greater", so that a NaN is refused along with equal or reversed
            // corners.
            if (!(maxX > minX) || !(maxY > minY))
                fail("TileMap/BoundingBox", "its north-east corner (" + numberText(maxX) + ", " +
                                                numberText(maxY) + ") is not north-east of the origin (" +
                                                numberText(minX) + ", " + numberText(minY) + ")");
            break;
        }
        // Used for the error in span(), so that it names the attribute the value was read from.
        // The world profiles have constant bounds and cannot fail there.
        const char* const minXPath = m_map.hasOrigin ? "TileMap/Origin/@x" : "TileMap/BoundingBox/@minx";
        const char* const minYPath = m_map.hasOrigin ? "TileMap/Origin/@y" : "TileMap/BoundingBox/@miny";
        TmsImport::Area coverage;
        coverage.originX = minX;
        coverage.originY = minY;
        // The lower left corner stays where it is and the area grows to the east and north: 1000
        // units under tiles of 256 are 3.90625 tiles, so the extent becomes 4 tiles or 1024.
        coverage.extentX = coveringExtent(span(minX, minXPath, maxX, "TileMap/BoundingBox/@maxx"), spanX);
        coverage.extentY = coveringExtent(span(minY, minYPath, maxY, "TileMap/BoundingBox/@maxy"), spanY);
        if (!std::isfinite(coverage.extentX) || !std::isfinite(coverage.extentY))
            fail(tileSetPath(coarsestTileSet()) + "/@units-per-pixel",
                 "whole tiles over the area are wider than a number holds");
        return coverage;
    }

    // The size of the whole tiles that cover `size`: `size` itself when it
    // is a whole number of tiles (within the tolerance, so that a rounded
    // resolution does not shrink the world), else rounded up.
    static double coveringExtent(double size, double span)
    {
        // With tiles of 179.9999 degrees, 360 degrees are 2.0000011 tiles, which counts as 2 and
        // keeps 360; rounding up would give 3 tiles. An area far smaller than a tile is within the
        // tolerance of 0, so the test for at least 1 sends it to the rounding, which gives one
        // tile.
        const double count = size / span;
        return isWhole(count) && std::round(count) >= 1.0 ? size : std::max(1.0, std::ceil(count)) * span;
    }

    static bool isWhole(double count)
    {
        // The tolerance is absolute up to a count of 1 and grows with the count beyond it: 512
        // tiles may be off by 0.000512. An infinite count gives NaN on the left, and the
        // comparison is then false.
        return std::abs(count - std::round(count)) <= kTolerance * std::max(1.0, std::abs(count));
    }

    int tileCount(double extent, double span, std::size_t tileSet, const char* axis) const
    {
        const double count = extent / span;
        // The range is tested before the cast, because converting a double that an int cannot hold
        // is undefined. For a coverage of 1024, tiles of 128 give 8, while tiles of 100 give 10.24
        // and fail.
        if (!isWhole(count) || std::round(count) < 1.0 || std::round(count) > std::numeric_limits<int>::max())
            fail(tileSetPath(tileSet) + "/@units-per-pixel",
                 "tiles of " + numberText(span) + " units along " + axis + " do not divide the grid of the " +
                     "coarsest level (" + numberText(extent) + " units, " + numberText(count) + " tiles)");
        return static_cast<int>(std::round(count));
    }

    void checkConsecutive(const std::vector<TmsImport::Level>& levels) const
    {
        // Expects the levels sorted by number. A record holds the first level's number and then a
        // plain list, so a gap or a repeated number would shift the levels after it.
        if (levels.size() > static_cast<std::size_t>(kMaxLevels))
            fail("TileMap/TileSets", std::to_string(levels.size()) + " tile sets are more levels than a record holds (" +
                                         std::to_string(kMaxLevels) + ")");
        for (std::size_t i = 1; i < levels.size(); ++i) {
            // Two tile sets can share a number although their hrefs differ, as "a/3" and "b/3" do.
            // This is tested first, or the message below would speak of a gap.
            if (levels[i].level == levels[i - 1].level)
                fail("TileMap/TileSets", "two tile sets for level " + std::to_string(levels[i].level));
            if (levels[i].level != levels[i - 1].level + 1)
                fail("TileMap/TileSets", "no tile set for level " + std::to_string(levels[i - 1].level + 1) +
                                             ", between levels " + std::to_string(levels[i - 1].level) + " and " +
                                             std::to_string(levels[i].level));
        }
    }

    TmsImport::Area dataExtentOf(Profile profile) const
    {
        TmsTileMap::Box box = m_map.boundingBox;
        // Tested before the conversion from degrees, which keeps the order of the corners.
        // Coverage checks the box for raster maps alone, so the world profiles depend on this
        // test.
        if (!(box.maxX > box.minX) || !(box.maxY > box.minY))
            fail("TileMap/BoundingBox", "minx and miny must be less than maxx and maxy");
        // Some tilers (gdal2tiles among them) write a mercator map's
        // bounding box in degrees. Degrees are told apart by their range: in
        // metres it would be a box a few hundred metres wide at (0, 0).
        if (profile == Profile::kMercator && std::abs(box.minX) <= 180.0 && std::abs(box.maxX) <= 180.0 &&
            std::abs(box.minY) <= 90.0 && std::abs(box.maxY) <= 90.0) {
            // From here on the box is in metres like the coverage, which checkOverlap() compares
            // it with. Longitudes of -180 and 180 become -20037508.34 and 20037508.34.
            box.minX = mercatorX(box.minX);
            box.maxX = mercatorX(box.maxX);
            box.minY = mercatorY(box.minY);
            box.maxY = mercatorY(box.maxY);
        }
        TmsImport::Area area;
        area.originX = box.minX;
        area.originY = box.minY;
        area.extentX = span(box.minX, "TileMap/BoundingBox/@minx", box.maxX, "TileMap/BoundingBox/@maxx");
        area.extentY = span(box.minY, "TileMap/BoundingBox/@miny", box.maxY, "TileMap/BoundingBox/@maxy");
        return area;
    }

    static double mercatorX(double longitude) { return longitude * kPi / 180.0 * kEarthRadius; }

    static double mercatorY(double latitude)
    {
        // At -90 degrees the tangent is about 0 and its logarithm runs off towards minus infinity.
        // Clamped, a box from -90 to 90 ends at the edges of the square instead.
        const double clamped = std::max(-kMercatorMaxLatitude, std::min(kMercatorMaxLatitude, latitude));
        return std::log(std::tan(kPi / 4.0 + clamped * kPi / 360.0)) * kEarthRadius;
    }

    const TmsTileMap& m_map;
    std::string m_source;
};

nlohmann::ordered_json areaJson(const TmsImport::Area& area)
{
    // The library reads nested braces by their shape: pairs that begin with a string make an
    // object, and a pair of numbers makes an array, as in "origin": [x, y].
    return {{"origin", {area.originX, area.originY}}, {"extent", {area.extentX, area.extentY}}};
}

}  // namespace

TmsImport::Grid TmsImport::grid(const TmsTileMap& map, const std::string& source)
{
    return Mapper(map, source).grid();
}

// Needs a grid with at least one level, as front() is called on the list. The ordered JSON type
// writes the keys in the order they are added here. `name` serves as the name of both the database
// and its one dataset.
nlohmann::ordered_json TmsImport::record(const TmsTileMap& map, const Grid& grid, const std::string& folder,
                                         const std::string& name)
{
    using Json = nlohmann::ordered_json;
    Json levels = Json::array();
    for (const Level& level : grid.levels)
        levels.push_back({{"name", level.name}, {"columns", level.columns}, {"rows", level.rows}});
    Json coverage = areaJson(grid.coverage);
    Json dataset = {{"name", name}, {"title", map.title}, {"rootPath", folder},
                    {"fileFormat", map.extension},
                    {"pattern", grid.rowsFromNorth ? kPatternFromNorth : kPattern}};
    // An empty name means the system could not be written as a code; the key is then left out of
    // both places instead of being written empty.
    if (!grid.coordSys.empty()) {
        dataset["coordSys"] = grid.coordSys;
        coverage["coordSys"] = grid.coordSys;
    }
    // The levels carry no number of their own in the record: the one at position i is firstLevel +
    // i, which holds because checkConsecutive() has passed.
    dataset["firstLevel"] = grid.levels.front().level;
    dataset["levels"] = std::move(levels);
    dataset["coverage"] = std::move(coverage);
    if (grid.hasDataExtent)
        dataset["dataExtent"] = areaJson(grid.dataExtent);
    // Json::array() says outright that this is a list of one dataset, where bare braces would
    // leave it to the library to tell a list from an object.
    return {{"database", name}, {"datasets", Json::array({std::move(dataset)})}};
}

std::string TmsImport::recordText(const TmsTileMap& map, const Grid& grid, const std::string& folder,
                                  const std::string& name, const std::string& source)
{
#ifndef _WIN32
    // The module turns every backslash of a path into "/" (Windows' way of
    // writing paths), so a folder named "a\b" would be looked for as a/b.
    if (folder.find('\\') != std::string::npos)
        throw Error(source + ": the document's folder, " + folder +
                    ", has a backslash in its path, which the module reads as \"/\": it would look for the tiles "
                    "in another folder");
#endif
    // Strings go into the JSON unchecked, and dump() is what throws a type_error on bytes that are
    // not UTF-8. It therefore has to be inside the try, so that the caller gets an Error with the
    // source's name.
    try {
        return record(map, grid, folder, name).dump(2) + "\n";
    } catch (const nlohmann::json::type_error&) {
        throw Error(source + ": its folder's path or a text of the document is not UTF-8, which a record file "
                             "must be (an XML encoding other than UTF-8 is not converted)");
    }
}

}  // namespace tiles
