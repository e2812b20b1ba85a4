/*
 * Checks the way from a tile map document to a grid and on to the JSON record. Small Document
 * values are turned into XML by text(), parsed by TmsTileMap and mapped by TmsImport::grid, whose
 * coverage, levels and data extent are compared with tables of cases. Documents that cannot be
 * mapped must throw tiles::Error with a text that names the element at fault. Two further tests go
 * past the grid: one writes a record and reads it back through lxRecordFile, the other has
 * recordText refuse what a record cannot carry.
 */
#include "lxCoverage.h"
#include "lxGridDataset.h"
#include "lxRecordFile.h"
#include "tempdir.h"
#include "TilesError.h"
#include "tms/TmsImport.h"
#include "tms/TmsTileMap.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

using tiles::TmsImport;
using tiles::TmsTileMap;

// Half the width of the Web Mercator world in metres, pi times the radius 6378137. The grid runs
// from minus this value to plus this value on both axes.
const double kHalfMercator = 20037508.342789244;

// The parts of a document that vary between the cases.
struct Document {
    // The values are pasted into the XML without escaping, so each must already be valid there.
    // They are pointers, not copies, and must outlive the Document, as string literals do.
    const char* srs = "EPSG:4326";
    const char* profile = "geodetic";
    const char* boundingBox = R"(minx="10" miny="-15" maxx="55" maxy="15")";  // "": none
    const char* origin = R"(x="10" y="-15")";                                // "": none
    int tileSize = 256;
    const char* extension = "png";
    // 0.703125 degrees a pixel times 256 pixels makes tiles of 180 degrees, two across the world
    // and one from pole to pole.
    const char* tileSets = R"(<TileSet href="0" units-per-pixel="0.703125"/>)";
};

std::string text(const Document& d)
{
    std::string xml = std::string("<TileMap><Title>title</Title><SRS>") + d.srs + "</SRS>";
    // An empty string leaves the whole element out, which is not the same as an element without
    // attributes. The test reads the first character, so the pointer must not be null.
    if (*d.boundingBox)
        xml += std::string("<BoundingBox ") + d.boundingBox + "/>";
    if (*d.origin)
        xml += std::string("<Origin ") + d.origin + "/>";
    xml += "<TileFormat width=\"" + std::to_string(d.tileSize) + "\" height=\"" + std::to_string(d.tileSize) +
           "\" extension=\"" + d.extension + "\"/>";
    return xml + "<TileSets profile=\"" + d.profile + "\">" + d.tileSets + "</TileSets></TileMap>";
}

TmsImport::Grid gridOf(const Document& d)
{
    // Both steps get the same name, because the expected errors begin with it whether the parser
    // or the grid raises them.
    return TmsImport::grid(TmsTileMap::parse(text(d), "t.xml"), "t.xml");
}

struct LevelSize {
    int level;
    int columns;
    int rows;
};

struct GoodCase {
    const char* what;
    Document document;
    const char* coordSys;
    // An area is an origin with an extent, not two corners: longitudes 10 to 55 are written as 10
    // and 45.
    TmsImport::Area coverage;
    std::vector<LevelSize> levels;
    TmsImport::Area dataExtent;
};

// The tile size varies along with the tile sets because only their product matters to the grid:
// 0.087890625 degrees at 512 pixels gives tiles of 45 degrees.
Document geodetic(const char* tileSets, int tileSize = 256)
{
    Document d;
    d.tileSets = tileSets;
    d.tileSize = tileSize;
    return d;
}

Document mercator(const char* boundingBox)
{
    Document d;
    d.srs = "EPSG:3857";
    d.profile = "mercator";
    d.boundingBox = boundingBox;
    // The origin is dropped because the default one, (10, -15), is in degrees and belongs to the
    // geodetic document.
    d.origin = "";
    // 156543.0339 metres a pixel times 256 is 40075016.68 metres, the full width of the world, so
    // level 0 is a single tile and level 1 has two by two.
    d.tileSets = R"(<TileSet href="0" units-per-pixel="156543.03390000000945"/>
                    <TileSet href="1" units-per-pixel="78271.51695000000473"/>)";
    return d;
}

Document raster()
{
    Document d;
    // The system is given as WKT rather than as a plain EPSG code; the table expects an empty
    // coordSys for it, while EPSG:32633 is kept as it is.
    d.srs = R"(GEOGCS["WGS 84",AUTHORITY["EPSG","4326"]])";
    d.profile = "raster";
    // 0.3 times 256 is 76.8 units, more than the box of 45 by 30, so one tile of the coarsest
    // level covers it. Each further level halves the tile and doubles both counts.
    d.tileSets = R"(<TileSet href="0" units-per-pixel="0.3"/><TileSet href="1" units-per-pixel="0.15"/>
                    <TileSet href="2" units-per-pixel="0.075"/>)";
    return d;
}

Document rasterWithoutOrigin()
{
    Document d = raster();
    d.srs = "EPSG:32633";
    // Without an origin the grid starts at the south-west corner of the bounding box.
    d.origin = "";
    d.boundingBox = R"(minx="500000" miny="4000000" maxx="530000" maxy="4010000")";
    // Tiles of 25600 metres at level 0: the box is 30000 by 10000, so two columns and one row are
    // needed and the coverage grows to 51200 by 25600. The data extent stays that of the box.
    d.tileSets = R"(<TileSet href="0" units-per-pixel="100"/><TileSet href="1" units-per-pixel="50"/>)";
    return d;
}

TEST(TmsImportTest, MapsEachProfileOntoCoverageLevelsAndDataExtent)
{
    // Each case gives the document, then coordSys, coverage, levels as number, columns and rows,
    // and the data extent. With one tile of 360 degrees the coverage is 360 high from -90, so it
    // ends at 270 and not at the pole. The mercator box in degrees comes out in metres: longitude
    // 10 becomes 1113194.9.
    const GoodCase cases[] = {
        {"geodetic, 2 tiles at level 0 (gdal2tiles --tmscompatible)",
         geodetic(R"(<TileSet href="0" units-per-pixel="0.70312500000000"/><TileSet href="1" units-per-pixel="0.35156250000000"/>
                     <TileSet href="2" units-per-pixel="0.17578125000000"/>)"),
         "EPSG:4326", {-180, -90, 360, 180}, {{0, 2, 1}, {1, 4, 2}, {2, 8, 4}}, {10, -15, 45, 30}},
        {"geodetic, 1 tile of 360 degrees at level 0: the grid reaches beyond the pole",
         geodetic(R"(<TileSet href="0" units-per-pixel="1.40625"/><TileSet href="1" units-per-pixel="0.703125"/>)"),
         "EPSG:4326", {-180, -90, 360, 360}, {{0, 1, 1}, {1, 2, 2}}, {10, -15, 45, 30}},
        {"geodetic from level 2, tile sets out of order, 512-pixel tiles",
         geodetic(R"(<TileSet href="3" units-per-pixel="0.0439453125"/><TileSet href="2" units-per-pixel="0.087890625"/>)", 512),
         "EPSG:4326", {-180, -90, 360, 180}, {{2, 8, 4}, {3, 16, 8}}, {10, -15, 45, 30}},
        {"geodetic with published hrefs",
         geodetic(R"(<TileSet href="http://example.org/tiles/0" units-per-pixel="0.703125"/>)"),
         "EPSG:4326", {-180, -90, 360, 180}, {{0, 2, 1}}, {10, -15, 45, 30}},
        {"mercator, bounding box in degrees as gdal2tiles writes it",
         mercator(R"(minx="10" miny="-20" maxx="55" maxy="15")"), "EPSG:3857",
         {-kHalfMercator, -kHalfMercator, 2 * kHalfMercator, 2 * kHalfMercator}, {{0, 1, 1}, {1, 2, 2}},
         {1113194.9079327357, -2273030.9269876885, 6122571.993630046 - 1113194.9079327357,
          1689200.1396078924 + 2273030.9269876885}},
        {"mercator, bounding box in metres",
         mercator(R"(minx="1000000" miny="-2000000" maxx="6000000" maxy="1500000")"), "EPSG:3857",
         {-kHalfMercator, -kHalfMercator, 2 * kHalfMercator, 2 * kHalfMercator}, {{0, 1, 1}, {1, 2, 2}},
         {1000000, -2000000, 5000000, 3500000}},
        {"raster: from the origin, whole tiles of the coarsest level", raster(), "",
         {10, -15, 76.8, 76.8}, {{0, 1, 1}, {1, 2, 2}, {2, 4, 4}}, {10, -15, 45, 30}},
        {"raster without an origin, in a named system", rasterWithoutOrigin(), "EPSG:32633",
         {500000, 4000000, 51200, 25600}, {{0, 2, 1}, {1, 4, 2}}, {500000, 4000000, 30000, 10000}},
    };
    for (const GoodCase& c : cases) {
        // Names the case in every failure below, since all cases share the same checks.
        SCOPED_TRACE(c.what);
        const TmsImport::Grid grid = gridOf(c.document);
        EXPECT_EQ(grid.coordSys, c.coordSys);
        EXPECT_NEAR(grid.coverage.originX, c.coverage.originX, 1e-6);
        EXPECT_NEAR(grid.coverage.originY, c.coverage.originY, 1e-6);
        EXPECT_NEAR(grid.coverage.extentX, c.coverage.extentX, 1e-6);
        EXPECT_NEAR(grid.coverage.extentY, c.coverage.extentY, 1e-6);
        // The loop below indexes both lists, so unequal sizes must stop here. ASSERT leaves the
        // whole test, and the remaining cases are then not run.
        ASSERT_EQ(grid.levels.size(), c.levels.size());
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            EXPECT_EQ(grid.levels[i].level, c.levels[i].level) << "level " << i;
            // The name of a level is its number in plain digits, even where the href was a full
            // address ending in that number.
            EXPECT_EQ(grid.levels[i].name, std::to_string(c.levels[i].level));
            EXPECT_EQ(grid.levels[i].columns, c.levels[i].columns) << "level " << c.levels[i].level;
            EXPECT_EQ(grid.levels[i].rows, c.levels[i].rows) << "level " << c.levels[i].level;
        }
        ASSERT_TRUE(grid.hasDataExtent);
        // The tolerance is wider than for the coverage, a thousandth of a unit, as the mercator
        // case compares corners projected from degrees.
        EXPECT_NEAR(grid.dataExtent.originX, c.dataExtent.originX, 1e-3);
        EXPECT_NEAR(grid.dataExtent.originY, c.dataExtent.originY, 1e-3);
        EXPECT_NEAR(grid.dataExtent.extentX, c.dataExtent.extentX, 1e-3);
        EXPECT_NEAR(grid.dataExtent.extentY, c.dataExtent.extentY, 1e-3);
    }
}

TEST(TmsImportTest, WithoutABoundingBoxThereIsNoDataExtent)
{
    Document d = geodetic(R"(<TileSet href="0" units-per-pixel="0.703125"/>)");
    // The box only supplies the data extent here; the geodetic grid itself comes from the profile
    // and must still be built without it.
    d.boundingBox = "";
    EXPECT_FALSE(gridOf(d).hasDataExtent);
}

struct BadCase {
    const char* what;
    Document document;
    const char* error;
};

// Takes the document by value, so the shared base stays unchanged and calls can be nested to
// replace two fields. The member pointer admits the text fields only, not tileSize.
Document with(Document d, const char* Document::*field, const char* value)
{
    d.*field = value;
    return d;
}

TEST(TmsImportTest, ADocumentItCannotMapIsOneClearError)
{
    const Document good = geodetic(R"(<TileSet href="0" units-per-pixel="0.703125"/>)");
    // Some numbers behind the cases: 0.5 times 256 is 128, and 360 / 128 is no whole number. 0.3
    // times 256 is 76.8, which does not divide the 180-degree tiles of the level above. From
    // -1e308 to 1e308 is 2e308, beyond the largest double, about 1.8e308. A box from longitude 180
    // on shares just an edge with the grid and counts as outside. The hrefs 1 and 1/ both name
    // level 1.
    const BadCase cases[] = {
        {"unknown profile", with(good, &Document::profile, "cubic"),
         "t.xml: TileMap/TileSets/@profile: \"cubic\" is not a profile this import knows (geodetic, mercator, raster)"},
        {"geodetic in another system", with(good, &Document::srs, "EPSG:4258"),
         "t.xml: TileMap/SRS: a geodetic tile map is in EPSG:4326, not \"EPSG:4258\""},
        {"mercator in another system", with(mercator(""), &Document::srs, "EPSG:3395"),
         "TileMap/SRS: a mercator tile map is in EPSG:3857, not \"EPSG:3395\""},
        {"folder that is no level number", geodetic(R"(<TileSet href="z0" units-per-pixel="0.703125"/>)"),
         "TileMap/TileSets/TileSet[0]/@href: \"z0\" does not end in a level number"},
        {"a level left out",
         geodetic(R"(<TileSet href="0" units-per-pixel="0.703125"/><TileSet href="2" units-per-pixel="0.17578125"/>)"),
         "TileMap/TileSets: no tile set for level 1, between levels 0 and 2"},
        {"a level twice",
         geodetic(R"(<TileSet href="1" units-per-pixel="0.3515625"/><TileSet href="1/" units-per-pixel="0.3515625"/>)"),
         "TileMap/TileSets: two tile sets for level 1"},
        {"geodetic tiles that do not divide the world", geodetic(R"(<TileSet href="0" units-per-pixel="0.5"/>)"),
         "TileMap/TileSets: tiles of 128 degrees do not divide the 360 degrees of longitude"},
        {"mercator tiles that do not divide the world",
         with(mercator(""), &Document::tileSets, R"(<TileSet href="0" units-per-pixel="100000"/>)"),
         "not a mercator grid"},
        {"tile sets that do not nest",
         geodetic(R"(<TileSet href="0" units-per-pixel="0.703125"/><TileSet href="1" units-per-pixel="0.3"/>)"),
         "TileMap/TileSets/TileSet[1]/@units-per-pixel: tiles of 76.8 units along x do not divide the grid"},
        {"raster without a bounding box", with(raster(), &Document::boundingBox, ""),
         "TileMap: a raster tile map needs a BoundingBox"},
        {"raster box south-west of its origin",
         with(raster(), &Document::boundingBox, R"(minx="0" miny="-30" maxx="5" maxy="-20")"),
         "TileMap/BoundingBox: its north-east corner (5, -20) is not north-east of the origin (10, -15)"},
        {"empty bounding box", with(good, &Document::boundingBox, R"(minx="10" miny="5" maxx="10" maxy="6")"),
         "TileMap/BoundingBox: minx and miny must be less than maxx and maxy"},
        // Records that the loader or the module would refuse, each refused
        // here by the document's element or attribute that makes it.
        {"a bounding box wider than a number holds",
         with(good, &Document::boundingBox, R"(minx="-1e308" miny="-1e308" maxx="1e308" maxy="1e308")"),
         "t.xml: TileMap/BoundingBox/@minx: the area from -1e+308 to 1e+308 is wider than a number holds"},
        {"a raster from an origin too far from its box",
         with(with(raster(), &Document::origin, R"(x="-1e308" y="0")"), &Document::boundingBox,
              R"(minx="0" miny="0" maxx="1e308" maxy="10")"),
         "t.xml: TileMap/Origin/@x: the area from -1e+308 to 1e+308 is wider than a number holds"},
        {"a bounding box outside the grid",
         with(good, &Document::boundingBox, R"(minx="500" miny="100" maxx="600" maxy="120")"),
         "t.xml: TileMap/BoundingBox: (500, 100) to (600, 120) lies outside the grid, (-180, -90) to (180, 90)"},
        {"a bounding box that only touches the grid",
         with(good, &Document::boundingBox, R"(minx="180" miny="0" maxx="190" maxy="10")"),
         "t.xml: TileMap/BoundingBox: (180, 0) to (190, 10) lies outside the grid"},
        {"an extension longer than the module writes",
         with(good, &Document::extension, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"),
         "t.xml: TileMap/TileFormat/@extension: has 100 characters; the module writes at most 99 for $(FILEFORMAT)"},
        {"an extension with a folder in it", with(good, &Document::extension, "png/../x"),
         "t.xml: TileMap/TileFormat/@extension: \"png/../x\" holds a path separator"},
        {"geodetic tiles larger than the world",
         geodetic(R"(<TileSet href="0" units-per-pixel="1e300"/>)"),
         "t.xml: TileMap/TileSets/TileSet[0]/@units-per-pixel: tiles of 1e+300 units a pixel are 2.56e+302 by "
         "2.56e+302 degrees, larger than the world (360 degrees)"},
        {"raster tiles in EPSG:4326 larger than the world",
         with(with(raster(), &Document::srs, "EPSG:4326"), &Document::tileSets,
              R"(<TileSet href="0" units-per-pixel="2"/><TileSet href="1" units-per-pixel="1"/>)"),
         "t.xml: TileMap/TileSets/TileSet[0]/@units-per-pixel: tiles of 2 units a pixel are 512 by 512 degrees"},
        {"mercator tiles larger than the world",
         with(mercator(""), &Document::tileSets, R"(<TileSet href="0" units-per-pixel="1e300"/>)"),
         "t.xml: TileMap/TileSets/TileSet[0]/@units-per-pixel: tiles of 1e+300 units a pixel are 2.56e+302 by "
         "2.56e+302 metres, larger than the world (40075016.6855785 metres)"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            gridOf(c.document);
            // Records the failure and goes on with the next case, where FAIL would leave the test.
            ADD_FAILURE() << "no error";
        } catch (const tiles::Error& error) {
            // Looks for the expected text anywhere in the message, as some cases leave out the
            // leading file name and some the end.
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

TEST(TmsImportTest, TheRecordLoadsWithTheTileMetadataLoader)
{
    TempDir dir("pyramid");
    const TmsTileMap map = TmsTileMap::parse(
        text(geodetic(R"(<TileSet href="0" units-per-pixel="0.703125"/><TileSet href="1" units-per-pixel="0.3515625"/>)")),
        "t.xml");
    const std::string recordPath = dir.path() + "/pyramid.json";
    // The stream is a temporary and closes at the end of this statement, so the record is
    // completely on disk before the loader opens it.
    std::ofstream(recordPath) << TmsImport::record(map, TmsImport::grid(map, "t.xml"), dir.path(), "pyramid").dump(2);

    char error[512] = "";
    // The loader reports a failure by a null pointer and a text in the buffer, not by an
    // exception, so the pointer is checked before any use.
    lxRecordFile* records = lxRecordFile::load(recordPath.c_str(), error, sizeof error);
    ASSERT_NE(records, nullptr) << error;
    // The dataset is found by the name given to record(), which here is also the prefix of the
    // folder and the name of the file.
    const lxGridDataset* grid = records->findGridDataset("pyramid");
    ASSERT_NE(grid, nullptr);
    EXPECT_STREQ(grid->rootPath().c_str(), dir.path().c_str());
    EXPECT_STREQ(grid->fileFormat().c_str(), "png");
    EXPECT_EQ(grid->getNumLevels(), 2);
    int rows = 0;
    int columns = 0;
    // The rows come before the columns in this call, the reverse of LevelSize. Level 1 has tiles
    // of 90 degrees, hence four columns and two rows.
    EXPECT_EQ(grid->getLevelDimensions(1, &rows, &columns), 1);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(rows, 2);
    lxDataExtent extent{};
    // Index 0 is the single data extent of this record: the box 10, -15 to 55, 15 as origin and
    // extent.
    ASSERT_TRUE(records->getDataExtent(0, &extent));
    EXPECT_DOUBLE_EQ(extent.originX, 10.0);
    EXPECT_DOUBLE_EQ(extent.originY, -15.0);
    EXPECT_DOUBLE_EQ(extent.extentX, 45.0);
    EXPECT_DOUBLE_EQ(extent.extentY, 30.0);
    // Gives back the reference obtained from load(), after the last read through records and grid.
    records->unref();
}

struct FolderCase {
    const char* what;
    const char* title;
    const char* folder;
    const char* error;
};

TEST(TmsImportTest, TextOrAFolderTheRecordCannotCarryIsOneError)
{
#ifdef _WIN32
    // XmlLite hands over every text decoded from the document's encoding
    // (Wine's reads a byte that is no UTF-8 as U+FFFD), and a backslash
    // separates folders there.
    GTEST_SKIP() << "no text that is not UTF-8 comes from XmlLite";
#endif
    // The escape \xfc ends before the r, which is no hexadecimal digit. The byte 0xFC cannot occur
    // in UTF-8, so this title cannot go into the JSON text.
    const FolderCase cases[] = {
        // A title in ISO 8859-1, which the XML reader passes on as it is.
        {"text that is not UTF-8", "Z\xfcrich", "/tiles", "t.xml: its folder's path or a text of the document is not UTF-8"},
        // A backslash separates folders on Windows alone.
        {"a folder with a backslash", "title", "/data/back\\slash",
         "t.xml: the document's folder, /data/back\\slash, has a backslash"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsing and the grid stay outside the try block: both must succeed for these documents,
        // and an error from them must not pass for the one expected of recordText.
        const TmsTileMap map = TmsTileMap::parse(
            std::string("<TileMap><Title>") + c.title +
                "</Title><SRS>EPSG:4326</SRS><TileFormat width='256' height='256' extension='png'/>"
                "<TileSets profile='geodetic'><TileSet href='0' units-per-pixel='0.703125'/></TileSets></TileMap>",
            "t.xml");
        const TmsImport::Grid grid = TmsImport::grid(map, "t.xml");
        try {
            TmsImport::recordText(map, grid, c.folder, "tiles", "t.xml");
            ADD_FAILURE() << "no error";
        } catch (const tiles::Error& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

}  // namespace
