#include "tms/TmsInterpretation.h"
#include "TilesError.h"
#include "tms/TileImageSize.h"
#include "tms/SurveyFit.h"
#include "tms/TmsFileSurvey.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tiles {

namespace {

const double kWorldDegrees = 360.0;
const double kMercatorSide = 2.0 * 3.14159265358979323846 * 6378137.0;
// Two factors this close are one reading.
const double kSameFactor = 1e-9;
// The tiles whose image headers give the tile size: the first of a few levels.
const std::size_t kHeaderLevels = 3;

// A reading of the tiles' size: the spans of the document's tile sets
// multiplied by `factor`, or the tile size of the image headers.
struct SpanReading {
    bool imageSize = false;
    int width = 0;
    int height = 0;
    double factor = 1.0;
    std::string claim;  // empty for the document's own
    // The coarsest tile set is one tile of the whole grid (the global
    // profiles begin with two or four).
    bool singleTileRoot = false;
};

// A reading of the level numbers: per tile set its number (-1: none) plus
// `shift`.
struct Numbering {
    std::vector<int> numbers;
    int shift = 0;
    std::string claim;
};

struct Reading {
    const SpanReading* span;
    const Numbering* numbering;
    bool rowsFromNorth;
    int cost;
};

// The number the last part of an href is ("…/EPSG4326/3" is 3), or -1.
int hrefNumber(std::string href)
{
    while (!href.empty() && href.back() == '/')
        href.pop_back();
    const std::size_t slash = href.find_last_of('/');
    const std::string last = slash == std::string::npos ? href : href.substr(slash + 1);
    if (last.empty() || last.size() > 9 || last.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(last.c_str());
}

class Chooser {
public:
    Chooser(const TmsTileMap& document, const TmsFileSurvey& survey, const std::string& root,
            const std::string& source)
        : m_document(document), m_survey(survey), m_fit(survey, root), m_root(root), m_source(source)
    {
    }

    TmsInterpretation::Result choose()
    {
        TmsInterpretation::Result result;
        if (m_survey.tiles() == 0)
            return unchecked();
        // Not before: no level folder at all (a document on its own) is
        // checked against nothing.
        spanReadings();
        numberings();
        std::vector<Reading> readings;
        for (const SpanReading& span : m_spans) {
            for (const Numbering& numbering : m_numberings) {
                for (const bool north : {false, true}) {
                    const int cost = (span.claim.empty() ? 0 : 1) + (numbering.claim.empty() ? 0 : 1) + (north ? 1 : 0);
                    readings.push_back({&span, &numbering, north, cost});
                }
            }
        }
        std::stable_sort(readings.begin(), readings.end(),
                         [](const Reading& a, const Reading& b) { return a.cost < b.cost; });
        std::string documentMisfit;
        for (const Reading& reading : readings) {
            std::string misfit;
            bool filesPlaceData = false;
            if (tryReading(reading, result, misfit, filesPlaceData)) {
                if (filesPlaceData)
                    noteAlternatives(preferSingleTileRoot(reading, result), result);
                return result;
            }
            if (&reading == &readings.front()) {
                documentMisfit = misfit;
                because(misfit);
            }
        }
        const std::string others = otherFilesText();
        throw Error(m_source + ": the files under " + m_root + " fit no reading of the document: " + documentMisfit +
                    (others.empty() ? "" : "; " + others));
    }

private:
    TmsInterpretation::Result unchecked() const
    {
        TmsInterpretation::Result result;
        result.map = m_document;
        result.grid = TmsImport::grid(m_document, m_source);
        if (m_survey.otherFiles() > 0)
            throw Error(m_source + ": no file under " + m_root + " is a tile of the layout " + TmsImport::kPattern +
                        " with ." + m_document.extension + ": " + otherFilesText());
        if (!m_survey.levelFolders().empty())
            result.overrides.push_back(m_root + ": no tile files (" + TmsImport::kPattern + " with ." +
                                       m_document.extension + ") in the level folders to check the document "
                                       "against; the record is the document's");
        return result;
    }

    // What the survey did not read as tiles, or "".
    std::string otherFilesText() const
    {
        std::string text;
        if (m_survey.otherFiles() > 0)
            text += std::to_string(m_survey.otherFiles()) + " files with ." + m_document.extension +
                    " are no tile names of the layout (the first: " + m_survey.firstOtherFile() + ")";
        if (!m_survey.otherFolders().empty())
            text += (text.empty() ? "" : "; ") + std::string("folders not named by a level number: ") +
                    m_survey.otherFolders().front() + (m_survey.otherFolders().size() > 1 ? " and others" : "");
        return text;
    }

    void spanReadings()
    {
        m_spans.push_back(SpanReading());
        const int docWidth = m_document.tileWidth;
        const int docHeight = m_document.tileHeight;
        int width = 0;
        int height = 0;
        std::string file;
        if (imageSize(width, height, file) && (width != docWidth || height != docHeight)) {
            SpanReading span;
            span.imageSize = true;
            span.width = width;
            span.height = height;
            span.claim = "TileMap/TileFormat: the tiles are " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels (the image header of " + file + "), not " + std::to_string(docWidth) + " x " +
                         std::to_string(docHeight);
            m_spans.push_back(span);
        }
        if (docWidth == docHeight && docWidth != 256)
            addFactor(256.0 / docWidth, "TileMap/TileSets/@units-per-pixel: they are those of 256-pixel tiles, not of " +
                                            std::to_string(docWidth) + "-pixel tiles as TileFormat says");
        const std::size_t coarsest = coarsestTileSet();
        const double spanX = m_document.tileSets[coarsest].unitsPerPixel * docWidth;
        const std::string profile = m_document.profile;
        const std::string level = "the coarsest tile set (" + m_document.tileSets[coarsest].href + ")";
        if (profile == "geodetic" || profile == "global-geodetic") {
            for (const double tile : {kWorldDegrees, kWorldDegrees / 2.0})
                addFactor(tile / spanX,
                          "TileMap/TileSets/@units-per-pixel: " + level + " has " +
                              (tile == kWorldDegrees ? "one tile of 360" : "two tiles of 180") +
                              " degrees along x, not tiles of " + SurveyFit::numberText(spanX) + " degrees",
                          tile == kWorldDegrees);
        } else if (profile == "mercator" || profile == "global-mercator") {
            addFactor(kMercatorSide / spanX,
                      "TileMap/TileSets/@units-per-pixel: " + level +
                          " is one tile of the Web Mercator square, not of " + SurveyFit::numberText(spanX) + " metres",
                      true);
        }
    }

    void addFactor(double factor, const std::string& claim, bool singleTileRoot = false)
    {
        for (const SpanReading& span : m_spans) {
            if (!span.imageSize && std::abs(span.factor - factor) <= kSameFactor * factor)
                return;
        }
        SpanReading span;
        span.factor = factor;
        span.claim = claim;
        span.singleTileRoot = singleTileRoot;
        m_spans.push_back(span);
    }

    // Where nothing but the files places the data, files that fit the
    // document's global profile (whose first level has two or four tiles)
    // and also the grid one level coarser, which starts with a single tile,
    // never leave the first quarter of the profile's grid at any level. That
    // is the pyramid of a tiler whose grid starts with one tile: MapProxy's
    // cache behind its TMS service, which describes the profile's levels
    // from the cache's level 1, or gdal2tiles' default geodetic pyramid,
    // which claims the profile's resolutions for its own levels. The coarser
    // grid is taken then, and the profile's reading becomes a note among the
    // other readings that fit. The reading taken is returned.
    Reading preferSingleTileRoot(const Reading& chosen, TmsInterpretation::Result& result) const
    {
        if (chosen.span->singleTileRoot || chosen.span->imageSize)
            return chosen;
        for (const SpanReading& span : m_spans) {
            if (!span.singleTileRoot || std::abs(span.factor - 2.0 * chosen.span->factor) > kSameFactor * span.factor)
                continue;
            const Reading coarser{&span, chosen.numbering, chosen.rowsFromNorth, chosen.cost + 1};
            TmsInterpretation::Result single;
            std::string misfit;
            bool filesPlaceData = false;
            // Files that fill the coarser grid are no less its; files
            // beyond a pole are none of its tiles.
            if (!tryReading(coarser, single, misfit, filesPlaceData) ||
                (filesPlaceData && SurveyFit::beyondPoles(single.grid)))
                continue;
            single.overrides.push_back(
                "TileMap/TileSets: the files fit the profile's levels only in the first quarter of the grid at "
                "every level; the grid is taken to start with one tile, one level above the profile's first (as "
                "MapProxy's caches behind its TMS service and gdal2tiles' default geodetic pyramids are)");
            result = std::move(single);
            return coarser;
        }
        return chosen;
    }

    // The tile size that the first tiles of the first few levels agree on.
    bool imageSize(int& width, int& height, std::string& file) const
    {
        bool known = false;
        for (std::size_t i = 0; i < m_survey.levels().size() && i < kHeaderLevels; ++i) {
            const std::string& name = m_survey.levels()[i].sampleNames.front();
            int w = 0;
            int h = 0;
            if (!TileImageSize::readFile(m_survey.root() + "/" + name, w, h))
                return false;
            if (known && (w != width || h != height))
                return false;
            if (!known)
                file = name;
            width = w;
            height = h;
            known = true;
        }
        return known;
    }

    std::size_t coarsestTileSet() const
    {
        std::size_t coarsest = 0;
        for (std::size_t i = 1; i < m_document.tileSets.size(); ++i) {
            if (m_document.tileSets[i].unitsPerPixel > m_document.tileSets[coarsest].unitsPerPixel)
                coarsest = i;
        }
        return coarsest;
    }

    void numberings()
    {
        Numbering hrefs;
        Numbering orders;
        bool ordersDiffer = false;
        bool ordersKnown = true;
        for (const TmsTileMap::TileSet& set : m_document.tileSets) {
            hrefs.numbers.push_back(hrefNumber(set.href));
            orders.numbers.push_back(set.order);
            ordersKnown = ordersKnown && set.order >= 0;
            ordersDiffer = ordersDiffer || set.order != hrefs.numbers.back();
        }
        m_numberings.push_back(hrefs);
        addShifts(hrefs, "href");
        if (ordersKnown && ordersDiffer) {
            orders.claim = "TileMap/TileSets/TileSet/@href: the level folders are the tile sets' order attributes";
            m_numberings.push_back(orders);
            addShifts(orders, "order");
        }
    }

    // The shifts of `base` under which every folder number is a tile set's.
    void addShifts(const Numbering& base, const char* attribute)
    {
        int least = -1;
        int greatest = -1;
        for (const int number : base.numbers) {
            if (number < 0)
                return;
            least = least < 0 ? number : std::min(least, number);
            greatest = std::max(greatest, number);
        }
        if (least < 0)
            return;
        const int firstFolder = m_survey.levels().front().number;
        const int lastFolder = m_survey.levels().back().number;
        std::vector<int> shifts;
        for (int shift = lastFolder - greatest; shift <= firstFolder - least; ++shift) {
            if (shift != 0)
                shifts.push_back(shift);
        }
        std::stable_sort(shifts.begin(), shifts.end(), [](int a, int b) { return std::abs(a) < std::abs(b); });
        for (const int shift : shifts) {
            Numbering numbering = base;
            numbering.shift = shift;
            numbering.claim = std::string("TileMap/TileSets/TileSet/@") + attribute + ": the tile set numbered " +
                              std::to_string(least) + " is the folder " + std::to_string(least + shift) +
                              " (levels numbered from " + (shift > 0 ? "+" : "") + std::to_string(shift) +
                              " against the document)";
            m_numberings.push_back(numbering);
        }
    }

    TmsTileMap mapOf(const Reading& reading) const
    {
        TmsTileMap map = m_document;
        map.tileSets.clear();
        for (std::size_t i = 0; i < m_document.tileSets.size(); ++i) {
            TmsTileMap::TileSet set = m_document.tileSets[i];
            const int number = reading.numbering->numbers[i];
            if (number >= 0) {
                if (number + reading.numbering->shift < 0)
                    continue;
                set.href = std::to_string(number + reading.numbering->shift);
            }
            set.unitsPerPixel *= reading.span->factor;
            map.tileSets.push_back(set);
        }
        if (reading.span->imageSize) {
            map.tileWidth = reading.span->width;
            map.tileHeight = reading.span->height;
        }
        return map;
    }

    // `filesPlaceData`: the data extent is the files' (the bounding box is
    // the whole grid).
    bool tryReading(const Reading& reading, TmsInterpretation::Result& result, std::string& misfit,
                    bool& filesPlaceData) const
    {
        TmsTileMap map = mapOf(reading);
        TmsImport::Grid grid;
        try {
            grid = TmsImport::grid(map, m_source);
        } catch (const Error& error) {
            misfit = error.what();
            const std::string prefix = m_source + ": ";
            if (misfit.compare(0, prefix.size(), prefix) == 0)
                misfit.erase(0, prefix.size());
            return false;
        }
        grid.rowsFromNorth = reading.rowsFromNorth;
        std::vector<std::string> notes;
        if (!m_fit.cutLevels(grid, notes, misfit))
            return false;
        // A whole-grid box that the files fill is no claim to override.
        const bool whole = grid.hasDataExtent && SurveyFit::coversGrid(grid) &&
                           !SurveyFit::coversGrid(grid, m_fit.filesExtent(grid));
        if (!whole && !m_fit.fits(grid, misfit))
            return false;
        for (const std::string* claim : {&reading.span->claim, &reading.numbering->claim}) {
            if (!claim->empty())
                result.overrides.push_back(*claim + m_because);
        }
        if (reading.rowsFromNorth)
            result.overrides.push_back(std::string("TileMap/Origin: the rows count from the north edge (") +
                                       TmsImport::kPatternFromNorth + "), not from the south" + m_because);
        filesPlaceData = whole;
        if (whole) {
            const TmsImport::Area files = m_fit.filesExtent(grid);
            result.overrides.push_back("TileMap/BoundingBox: " + SurveyFit::areaText(grid.dataExtent) +
                                       " is the whole grid; the data extent is the files', " +
                                       SurveyFit::areaText(files));
            grid.dataExtent = files;
            if (!m_fit.fits(grid, misfit))
                return false;
        }
        result.overrides.insert(result.overrides.end(), notes.begin(), notes.end());
        const std::string others = otherFilesText();
        if (!others.empty())
            result.overrides.push_back(m_root + ": not read as tiles: " + others);
        result.map = std::move(map);
        result.grid = std::move(grid);
        return true;
    }

    // The files fit a grid scaled by two (a level numbering shifted by one)
    // or mirrored (rows from the other edge) as well when nothing but the
    // files places the data: one note per such neighbour of the reading
    // taken that fits every file, with its data extent the files' too, but
    // puts it elsewhere. Further shifts are the same doubt again and are not
    // listed.
    void noteAlternatives(const Reading& chosen, TmsInterpretation::Result& result) const
    {
        if (!result.grid.hasDataExtent)
            return;
        const std::string taken = numberingText(*chosen.numbering) + " and " + rowsText(chosen.rowsFromNorth);
        for (const Numbering& numbering : m_numberings) {
            if (numbering.numbers != chosen.numbering->numbers || std::abs(numbering.shift - chosen.numbering->shift) > 1)
                continue;
            for (const bool north : {chosen.rowsFromNorth, !chosen.rowsFromNorth}) {
                if (&numbering == chosen.numbering && north == chosen.rowsFromNorth)
                    continue;
                const Reading alternative{chosen.span, &numbering, north, 0};
                TmsInterpretation::Result other;
                std::string misfit;
                bool filesPlaceData = false;
                if (!tryReading(alternative, other, misfit, filesPlaceData) || !filesPlaceData ||
                    sameArea(other.grid.dataExtent, result.grid.dataExtent) || SurveyFit::beyondPoles(other.grid))
                    continue;
                result.overrides.push_back("the files fit as well with " + numberingText(numbering) + " and " +
                                           rowsText(north) + ", which puts the data extent at " +
                                           SurveyFit::areaText(other.grid.dataExtent) + "; the record has " + taken +
                                           "; check the data extent, or write the record by hand");
            }
        }
    }

    static std::string numberingText(const Numbering& numbering)
    {
        if (numbering.shift != 0)
            return "levels numbered from " + std::string(numbering.shift > 0 ? "+" : "") +
                   std::to_string(numbering.shift) + " against the document";
        return numbering.claim.empty() ? "the document's level numbers" : "the tile sets' order as level numbers";
    }

    static std::string rowsText(bool rowsFromNorth)
    {
        return rowsFromNorth ? "rows from the north" : "rows from the south";
    }

    static bool sameArea(const TmsImport::Area& a, const TmsImport::Area& b)
    {
        const double tolerance = 1e-9 * std::max(std::abs(a.extentX) + std::abs(a.extentY), 1.0);
        return std::abs(a.originX - b.originX) <= tolerance && std::abs(a.originY - b.originY) <= tolerance &&
               std::abs(a.extentX - b.extentX) <= tolerance && std::abs(a.extentY - b.extentY) <= tolerance;
    }

    // Set once the document's own reading is known not to fit.
    void because(const std::string& misfit) { m_because = " (under the document's reading " + misfit + ")"; }

    const TmsTileMap& m_document;
    const TmsFileSurvey& m_survey;
    SurveyFit m_fit;
    std::string m_root;
    std::string m_source;
    std::vector<SpanReading> m_spans;
    std::vector<Numbering> m_numberings;
    std::string m_because;
};

}  // namespace

TmsInterpretation::Result TmsInterpretation::choose(const TmsTileMap& document, const TmsFileSurvey& survey,
                                                    const std::string& root, const std::string& source)
{
    return Chooser(document, survey, root, source).choose();
}

}  // namespace tiles
