/*
 * Checks the XML reader for tile map documents, without any files or grids. The helper document()
 * supplies a complete document in which the tile format and the tile sets can be replaced, so a
 * case shows just the part it is about. Valid documents are compared field by field. Invalid ones
 * must throw tiles::Error with the path of the element or attribute and, for XML errors and NUL
 * characters, the line and column.
 */
#include "TilesError.h"
#include "tms/TmsTileMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tiles::TmsTileMap;

// A document as gdal2tiles writes one, with `sets` for its TileSet elements.
std::string document(const std::string& format = R"(<TileFormat width="256" height="256" mime-type="image/png" extension="png"/>)",
                     const std::string& sets = R"(<TileSet href="0" units-per-pixel="0.703125" order="0"/>)")
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<TileMap version="1.0.0" tilemapservice="http://tms.osgeo.org/1.0.0">
  <Title>r.tif</Title>
  <SRS>EPSG:4326</SRS>
  <BoundingBox minx="10" miny="-15" maxx="55" maxy="15"/>
  <Origin x="10" y="-15"/>
  )" + format + R"(
  <TileSets profile="geodetic">)" + sets + R"(</TileSets>
</TileMap>
)";
}

TEST(TmsTileMapTest, ReadsTheFieldsThatPlaceTheTiles)
{
    // Width and height differ, so swapping them would be noticed. The tile sets have no order
    // attribute, and one resolution is written with an exponent: 8.7890625e-2 is 0.087890625.
    const TmsTileMap map = TmsTileMap::parse(
        document(R"(<TileFormat width="512" height="256" extension="jpg"/>)",
                 R"(<TileSet href="2" units-per-pixel="0.17578125"/><TileSet href="http://h/t/3/" units-per-pixel="8.7890625e-2"/>)"),
        "t.xml");
    EXPECT_EQ(map.title, "r.tif");
    EXPECT_EQ(map.srs, "EPSG:4326");
    ASSERT_TRUE(map.hasBoundingBox);
    EXPECT_DOUBLE_EQ(map.boundingBox.minX, 10.0);
    EXPECT_DOUBLE_EQ(map.boundingBox.minY, -15.0);
    EXPECT_DOUBLE_EQ(map.boundingBox.maxX, 55.0);
    EXPECT_DOUBLE_EQ(map.boundingBox.maxY, 15.0);
    ASSERT_TRUE(map.hasOrigin);
    EXPECT_DOUBLE_EQ(map.originX, 10.0);
    EXPECT_DOUBLE_EQ(map.originY, -15.0);
    EXPECT_EQ(map.tileWidth, 512);
    EXPECT_EQ(map.tileHeight, 256);
    EXPECT_EQ(map.extension, "jpg");
    EXPECT_EQ(map.profile, "geodetic");
    // The size is asserted first because the next lines read the second element.
    ASSERT_EQ(map.tileSets.size(), 2u);
    // The href is kept as written, with its trailing slash; finding the level number in it is not
    // the parser's task.
    EXPECT_EQ(map.tileSets[1].href, "http://h/t/3/");
    EXPECT_DOUBLE_EQ(map.tileSets[1].unitsPerPixel, 0.087890625);
}

TEST(TmsTileMapTest, BoundingBoxAndOriginMayBeMissing)
{
    const TmsTileMap map = TmsTileMap::parse(R"(<TileMap><SRS>EPSG:3857</SRS>
        <TileFormat width="256" height="256" extension="png"/>
        <TileSets profile="mercator"><TileSet href="0" units-per-pixel="156543.0339"/></TileSets></TileMap>)",
                                             "t.xml");
    // A missing element is reported by its flag and is no error, while SRS, TileFormat and TileSet
    // are required.
    EXPECT_FALSE(map.hasBoundingBox);
    EXPECT_FALSE(map.hasOrigin);
}

struct BadDocument {
    const char* what;
    // A std::string and not a pointer, because one case has a NUL byte in the middle and would end
    // there as a C string.
    std::string text;
    const char* error;
};

TEST(TmsTileMapTest, ADocumentItCannotReadIsOneErrorNamingThePlace)
{
    // The order of the checks shows in the cases: the document without SRS has no TileSets either,
    // yet SRS is named. The positions can be counted: in the Title case 22 characters precede the
    // reference, so it is at column 23. 1e999 is too large for a double and thus not finite, while
    // 25.6 is finite but no integer. In the last case &#0112; is p and &#x06e; is n; the extension
    // passes, and the error about the missing TileSet proves that parsing went on.
    const BadDocument cases[] = {
        {"not XML", "<TileMap>\n  <SRS>EPSG:4326</SRS\n</TileMap>", "t.xml: not XML: "},
        {"position of the XML error", "<TileMap>\n  <SRS>EPSG:4326</SRS\n</TileMap>", "at line 3, column 1"},
        {"another root", "<Capabilities/>", "t.xml: Capabilities: not a tile map resource document"},
        {"no SRS", "<TileMap><TileFormat width='256' height='256' extension='png'/></TileMap>",
         "t.xml: TileMap: has no SRS element"},
        {"no tile format",
         "<TileMap><SRS>EPSG:4326</SRS><TileSets profile='geodetic'/></TileMap>", "TileMap: has no TileFormat element"},
        {"width not a number", document(R"(<TileFormat width="wide" height="256" extension="png"/>)"),
         "TileMap/TileFormat/@width: must be a finite number, got \"wide\""},
        {"width zero", document(R"(<TileFormat width="0" height="256" extension="png"/>)"),
         "TileMap/TileFormat/@width: must be a positive integer, got \"0\""},
        {"height a fraction", document(R"(<TileFormat width="256" height="25.6" extension="png"/>)"),
         "TileMap/TileFormat/@height: must be a positive integer"},
        {"no extension", document(R"(<TileFormat width="256" height="256"/>)"),
         "TileMap/TileFormat/@extension: missing"},
        {"no tile set", document(R"(<TileFormat width="256" height="256" extension="png"/>)", ""),
         "TileMap/TileSets: has no TileSet element"},
        {"resolution not a number",
         document(R"(<TileFormat width="256" height="256" extension="png"/>)", R"(<TileSet href="0" units-per-pixel="1e999"/>)"),
         "TileMap/TileSets/TileSet[0]/@units-per-pixel: must be a finite number, got \"1e999\""},
        {"resolution negative",
         document(R"(<TileFormat width="256" height="256" extension="png"/>)",
                  R"(<TileSet href="0" units-per-pixel="1"/><TileSet href="1" units-per-pixel="-0.5"/>)"),
         "TileMap/TileSets/TileSet[1]/@units-per-pixel: must be greater than 0, got -0.5"},
        {"no href", document(R"(<TileFormat width="256" height="256" extension="png"/>)", R"(<TileSet units-per-pixel="1"/>)"),
         "TileMap/TileSets/TileSet[0]/@href: missing"},
        {"tiles wider than any tiler writes", document(R"(<TileFormat width="2147483647" height="256" extension="png"/>)"),
         "TileMap/TileFormat/@width: must be at most 65536 pixels, got 2147483647"},
        // The XML reader ends a text at a reference to U+0000: "before&#0;after"
        // would be read as "before".
        {"U+0000 in a text", "<TileMap><Title>before&#0;after</Title><SRS>EPSG:4326</SRS></TileMap>",
         "t.xml: TileMap/Title: line 1, column 23: \"&#0;\" (the character U+0000), which XML does not allow"},
        {"U+0000 in an attribute, in hexadecimal",
         document(R"(<TileFormat width="256" height="256" extension="p&#x000;ng"/>)"),
         "t.xml: TileMap/TileFormat: line 7, column 52: \"&#x000;\" (the character U+0000)"},
        {"a NUL byte", std::string("<TileMap><SRS>EPSG:4326\0</SRS></TileMap>", 41),
         "t.xml: not XML: line 1, column 24: a NUL byte, which XML does not allow"},
        {"U+0000 where the text is not XML", "<TileMap><Title>&#0;</Title",
         "t.xml: not XML: line 1, column 17: \"&#0;\""},
        {"references that begin with 0 but are no NUL",
         document(R"(<TileFormat width="256" height="256" extension="&#0112;&#x06e;g"/>)", ""),
         "TileMap/TileSets: has no TileSet element"},
    };
    for (const BadDocument& bad : cases) {
        SCOPED_TRACE(bad.what);
        try {
            // The result is dropped, as only the exception matters.
            TmsTileMap::parse(bad.text, "t.xml");
            // Reached only if parsing succeeded; the loop then goes on with the next case.
            ADD_FAILURE() << "no error";
        } catch (const tiles::Error& error) {
            // A search for a part of the message, so the wording of the XML library after "not
            // XML: " is left open and a second case can check just the position.
            EXPECT_NE(std::string(error.what()).find(bad.error), std::string::npos) << error.what();
        }
    }
}

}  // namespace
