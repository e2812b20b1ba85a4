/*
 * Checks how a document is matched with the tiles found beside it when the two disagree. Each case
 * creates files in a TempDir, surveys them and lets TmsInterpretation::choose pick a reading: tile
 * size, level numbering, one or two tiles at the coarsest level, and the direction of the rows.
 * The result is a grid plus a list of overrides, the lines that tell where the reading departs
 * from the document or stays ambiguous. When no reading fits, an error must say what disagrees;
 * when there are no tiles, the document stands.
 */
#include "tempdir.h"
#include "TilesError.h"
#include "tms/TmsFileSurvey.h"
#include "tms/TmsInterpretation.h"
#include "tms/TmsTileMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using tiles::TmsImport;
using tiles::TmsInterpretation;
using tiles::TmsTileMap;

// A geodetic document in the TMS profile's numbers: tile sets `first` on,
// 180-degree tiles at the first (units-per-pixel 0.703125 for 256 pixels),
// halving per level, and the bounding box given.
TmsTileMap geodetic(int first, int count, TmsTileMap::Box box)
{
    TmsTileMap map;
    map.srs = "EPSG:4326";
    map.profile = "geodetic";
    map.hasBoundingBox = true;
    map.boundingBox = box;
    map.tileWidth = map.tileHeight = 256;
    map.extension = "png";
    // The resolution depends on the position in the list, not on the level number: with first = 1,
    // level 1 has the 180-degree tiles that level 0 has otherwise.
    for (int i = 0; i < count; ++i) {
        TmsTileMap::TileSet set;
        set.href = std::to_string(first + i);
        set.order = first + i;
        set.unitsPerPixel = 0.703125 / std::pow(2.0, i);
        map.tileSets.push_back(set);
    }
    return map;
}

// The boxes decide what files can prove. The first reaches equally far north and south of the
// equator, so mirrored rows cover it just as well. The second lies south of it, which tells the
// two row directions apart. The third is the whole grid and rules out no tile inside it.
const TmsTileMap::Box kEastAfrica{10, -15, 55, 15};
const TmsTileMap::Box kSouthOnly{10, -15, 55, -5};
const TmsTileMap::Box kWorld{-180, -90, 180, 90};

void writePng(const std::string& path, unsigned width, unsigned height)
{
    // The PNG signature, then the start of the IHDR chunk: its length 13, its type, and width and
    // height as four bytes each, highest first. The upper two bytes are fixed at zero, so sizes up
    // to 65535 can be written. Nothing follows the height, so this is a header to measure and not
    // an image to decode.
    const unsigned char header[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                      0, 0, static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width),
                                      0, 0, static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height)};
    // Binary mode keeps the \r\n and \n of the signature as they are on Windows.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
}

struct Case {
    const char* what;
    TmsTileMap document;
    // Paths below the surveyed folder, as level/column/row.
    std::vector<const char*> files;
    // The overrides, by the start of each line, in order.
    std::vector<const char*> overrides;
    int firstLevel;
    int lastLevel;
    int columnsAtFirst;
    bool rowsFromNorth;
};

TmsTileMap withImageSize(TmsTileMap map)
{
    // Web Mercator, the document's units-per-pixel those of 384-pixel tiles
    // but its tile size 256: the tiles' headers say 384.
    map.srs = "EPSG:3857";
    map.profile = "mercator";
    // Without a box the files are held against the grid alone; the box passed in was in degrees.
    map.hasBoundingBox = false;
    // At level 0 this is 40075016.69 / 384, about 104362 metres a pixel. Times 256 it gives tiles
    // two thirds as wide as the world, which form no mercator grid; times 384 one tile is exactly
    // the world.
    for (std::size_t i = 0; i < map.tileSets.size(); ++i)
        map.tileSets[i].unitsPerPixel = 2.0 * 3.14159265358979323846 * 6378137.0 / 384 / std::pow(2.0, i);
    return map;
}

TEST(TmsInterpretation, TakesTheReadingUnderWhichEveryFileIsATile)
{
    // Worked readings: with kSouthOnly, 1/2/1.png counted from the south lies at 0 to 90 degrees
    // north, outside the box; counted from the north it lies at -90 to 0 and fits. With
    // kEastAfrica, 0/0/0.png as a 180-degree tile ends at longitude 0, west of the box, so it must
    // be a 360-degree tile. With kWorld the box excludes nothing, so other readings that fit are
    // listed as overrides too, each with the data extent it would give.
    const Case cases[] = {
        {"the document's own", geodetic(0, 2, kEastAfrica), {"0/1/0.png", "1/2/0.png", "1/2/1.png"}, {}, 0, 1, 2,
         false},
        {"one 360-degree tile at level 0 (gdal2tiles' default)", geodetic(0, 3, kEastAfrica),
         {"0/0/0.png", "1/1/0.png", "2/2/0.png", "2/2/1.png"},
         {"TileMap/TileSets/@units-per-pixel: the coarsest tile set (0) has one tile of 360"}, 0, 2, 1, false},
        {"rows from the north", geodetic(0, 2, kSouthOnly), {"0/1/0.png", "1/2/1.png"},
         {"TileMap/Origin: the rows count from the north edge"}, 0, 1, 2, true},
        {"levels numbered from 1 in the document, from 0 in the folders", geodetic(1, 2, kEastAfrica),
         {"0/1/0.png", "1/2/0.png"}, {"TileMap/TileSets/TileSet/@href: the tile set numbered 1 is the folder 0"}, 0,
         1, 2, false},
        {"a bounding box that is the whole grid, levels cut to the folders'", geodetic(0, 4, kWorld),
         {"0/1/0.png", "1/2/0.png", "1/3/0.png"},
         {"TileMap/BoundingBox: (-180, -90) to (180, 90) is the whole grid; the data extent is the files', (0, -90) "
          "to (180, 0)",
          "TileMap/TileSets: levels 0 to 3 are described, the folders of tiles under ",
          // The files fit a grid scaled by two and a mirrored one as well.
          "the files fit as well with the document's level numbers and rows from the north, which puts the data "
          "extent at (0, 0) to (180, 90); the record has the document's level numbers and "
          "rows from the south; check the data extent",
          "the files fit as well with levels numbered from -1 against the document and rows from the south, which "
          "puts the data extent at (-90, -90) to (0, -45)",
          "the files fit as well with levels numbered from -1 against the document and rows from the north, which "
          "puts the data extent at (-90, 45) to (0, 90)"},
         0, 1, 2, false},
        {"a whole-grid bounding box with files that no neighbouring reading moves", geodetic(0, 2, kWorld),
         {"0/0/0.png", "1/0/0.png", "1/0/1.png", "1/1/0.png", "1/1/1.png"},
         {"TileMap/BoundingBox: (-180, -90) to (180, 90) is the whole grid; the data extent is the files', (-180, "
          "-90) to (0, 90)"},
         0, 1, 2, false},
        {"a whole-grid bounding box with files in the first quarter of the profile's grid at every level "
         "(MapProxy's cache behind its TMS service)",
         geodetic(0, 4, kWorld), {"0/0/0.png", "1/1/0.png", "2/2/1.png"},
         {"TileMap/TileSets/@units-per-pixel: the coarsest tile set (0) has one tile of 360",
          "TileMap/BoundingBox: (-180, -90) to (180, 90) is the whole grid; the data extent is the files', (0, 0) to "
          "(90, 90)",
          "TileMap/TileSets: levels 0 to 3 are described, the folders of tiles under ",
          "TileMap/TileSets: the files fit the profile's levels only in the first quarter of the grid",
          // The profile's own reading, both ways; rows from the north under
          // the one taken would put the data beyond the pole, and are no note.
          "the files fit as well with levels numbered from -1 against the document and rows from the south, which "
          "puts the data extent at (-90, -45) to (-45, 0)",
          "the files fit as well with levels numbered from -1 against the document and rows from the north, which "
          "puts the data extent at (-90, 0) to (-45, 45)"},
         0, 2, 1, false},
        {"gdal2tiles' default geodetic pyramid of the whole world: files that fill the grid one level coarser",
         geodetic(0, 3, kWorld),
         {"0/0/0.png", "1/0/0.png", "1/1/0.png", "2/0/0.png", "2/0/1.png", "2/1/0.png", "2/1/1.png", "2/2/0.png",
          "2/2/1.png", "2/3/0.png", "2/3/1.png"},
         {"TileMap/TileSets/@units-per-pixel: the coarsest tile set (0) has one tile of 360",
          "TileMap/TileSets: the files fit the profile's levels only in the first quarter of the grid"},
         0, 2, 1, false},
        {"the tile size of the images", withImageSize(geodetic(0, 2, kWorld)), {"0/0/0.png", "1/1/1.png"},
         {"TileMap/TileFormat: the tiles are 384 x 384 pixels (the image header of 0/0/0.png), not 256 x 256"}, 0, 1,
         1, false},
        {"files of another extension are left alone", geodetic(0, 2, kEastAfrica), {"0/1/0.png", "0/0/0.kml", "1/2/0.png"}, {},
         0, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir("interpretation");
        // All files are made before their headers are written, because an ofstream creates no
        // folders.
        for (const char* file : c.files)
            dir.makeFile(file);
        // Every file says 384 x 384 while the documents say 256. Only the mercator case expects an
        // override for it, so a document whose own size already gives a fitting grid keeps that
        // size.
        for (const char* file : c.files)
            writePng(dir.path() + "/" + file, 384, 384);
        // The survey has to come after the files are made, since it reads the folder at this
        // point.
        const tiles::TmsFileSurvey survey = tiles::TmsFileSurvey::read(dir.path(), "png");
        const TmsInterpretation::Result result = TmsInterpretation::choose(c.document, survey, "tiles", "t.xml");
        // The counts must agree before the lists are compared by index; an extra note is as wrong
        // as a missing one.
        ASSERT_EQ(result.overrides.size(), c.overrides.size()) << (result.overrides.empty() ? "" : result.overrides[0]);
        // rfind with position 0 finds a match at the start only, so each expected text is a prefix
        // and the rest of the line may vary.
        for (std::size_t i = 0; i < c.overrides.size(); ++i)
            EXPECT_EQ(result.overrides[i].rfind(c.overrides[i], 0), 0u) << result.overrides[i];
        // The levels are in ascending order, so front and back bound the range. The numbers are
        // those of the folders: the document numbered from 1 gives levels 0 to 1 here.
        EXPECT_EQ(result.grid.levels.front().level, c.firstLevel);
        EXPECT_EQ(result.grid.levels.back().level, c.lastLevel);
        EXPECT_EQ(result.grid.levels.front().columns, c.columnsAtFirst);
        EXPECT_EQ(result.grid.rowsFromNorth, c.rowsFromNorth);
    }
}

// What disagrees, named in the error.
TEST(TmsInterpretation, NoReadingThatFitsIsAnErrorNamingWhatDisagrees)
{
    // The document has levels 0 and 1 and the box 10, -15 to 55, 15. Folder 9 is past both levels.
    // At level 1 a column is 90 degrees wide, so column 2 meets the box but column 0, from -180 to
    // -90, does not. In the last case the column folder is no number, so not one tile is left to
    // compare.
    const struct {
        const char* what;
        std::vector<const char*> files;
        const char* error;
    } cases[] = {
        {"a folder past the levels", {"0/1/0.png", "9/0/0.png"},
         "t.xml: the files under tiles fit no reading of the document: the folder 9 is no level of the tile sets (0 "
         "to 1)"},
        {"files west of the data that no reading moves", {"1/0/0.png", "1/2/0.png"},
         "t.xml: the files under tiles fit no reading of the document: level 1 (2 files, columns 0 to 2, rows 0 to 0) "
         "has tiles outside the data extent (10, -15) to (55, 15)"},
        {"no file is a tile", {"0/a/0.png"},
         "t.xml: no file under tiles is a tile of the layout $(LEVEL)/$(COL)/$(ROW).$(FILEFORMAT) with .png: 1 files "
         "with .png are no tile names of the layout (the first: 0/a/0.png)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir("interpretation-none");
        for (const char* file : c.files)
            dir.makeFile(file);
        const tiles::TmsFileSurvey survey = tiles::TmsFileSurvey::read(dir.path(), "png");
        try {
            TmsInterpretation::choose(geodetic(0, 2, kEastAfrica), survey, "tiles", "t.xml");
            // Unlike ADD_FAILURE this leaves the test at once, so later cases are not tried after
            // a missing error.
            FAIL() << "no error";
        } catch (const tiles::Error& error) {
            // The message must begin with the expected text, so the file name and the first cause
            // named are both fixed.
            EXPECT_EQ(std::string(error.what()).rfind(c.error, 0), 0u) << error.what();
        }
    }
}

TEST(TmsInterpretation, WithoutFilesTheDocumentIsTakenAsItIs)
{
    // One folder serves both halves of the test: first it is empty, then it has a level folder
    // without tiles.
    const TempDir dir("interpretation-empty");
    {
        // A document on its own: no level folder, nothing said.
        const tiles::TmsFileSurvey alone = tiles::TmsFileSurvey::read(dir.path(), "png");
        EXPECT_TRUE(TmsInterpretation::choose(geodetic(0, 2, kEastAfrica), alone, "tiles", "t.xml").overrides.empty());
    }
    // An empty level folder makes the difference: tiles seem intended but are absent, which is
    // worth one note and still no error. The folder is surveyed anew because the first survey was
    // taken before it existed.
    dir.makeDir("0");
    const tiles::TmsFileSurvey survey = tiles::TmsFileSurvey::read(dir.path(), "png");
    const TmsInterpretation::Result result =
        TmsInterpretation::choose(geodetic(0, 2, kEastAfrica), survey, "tiles", "t.xml");
    ASSERT_EQ(result.overrides.size(), 1u);
    EXPECT_EQ(result.overrides[0].rfind("tiles: no tile files", 0), 0u) << result.overrides[0];
    // Both levels of the document stay, as there are no folders of tiles to cut them to, and level
    // 0 keeps the two 180-degree columns of the profile.
    EXPECT_EQ(result.grid.levels.size(), 2u);
    EXPECT_EQ(result.grid.levels.front().columns, 2);
}

}  // namespace
