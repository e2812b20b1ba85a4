/*
 * Reads a tile map resource document into a TmsTileMap, checking values as it goes. Parsing runs
 * from the root element through the reference system, the optional box and origin and the tile
 * format to the tile sets. A small reader fetches elements and attributes and turns a problem into
 * an Error that names the source and the path of the offending item. The first problem ends the
 * parse, so a caller never gets a half-filled map.
 */
#include "TmsTileMap.h"
#include "TilesError.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tiles {

namespace {

// Line and column (both from 1) of a byte offset into the text.
std::string positionText(const std::string& text, std::ptrdiff_t offset)
{
    int line = 1;
    int column = 1;
    const std::size_t end = std::min(text.size(), static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)));
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Holds the source name so that the messages can start with it. The path arguments are used only
// for messages and never to find a node.
class Reader {
public:
    explicit Reader(const std::string& source) : m_source(source) {}

    // Never returns, which is why the checks that call it need no return or else branch after it.
    [[noreturn]] void fail(const std::string& where, const std::string& problem) const
    {
        throw Error(m_source + ": " + where + ": " + problem);
    }

    // Takes the first child of that name; further ones are ignored.
    pugi::xml_node child(const pugi::xml_node& parent, const std::string& parentPath, const char* name) const
    {
        const pugi::xml_node node = parent.child(name);
        if (!node)
            fail(parentPath, std::string("has no ") + name + " element");
        return node;
    }

    // Only an absent attribute fails here. One that is present but empty comes back as an empty
    // string, and the caller decides whether that will do.
    std::string text(const pugi::xml_attribute& attribute, const std::string& path) const
    {
        if (!attribute)
            fail(path, "missing");
        return attribute.value();
    }

    double number(const pugi::xml_attribute& attribute, const std::string& path) const
    {
        const std::string value = text(attribute, path);
        const char* begin = value.c_str();
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it on success, so a value left by
        // an earlier call would look like a failure.
        errno = 0;
        const double number = std::strtod(begin, &end);
        while (end && (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n'))
            ++end;
        // Text left over after the number, as in "12px", is refused, and so is an overflow such as
        // "1e999". strtod also accepts "inf" and "nan", which the finite test catches.
        if (value.empty() || end == begin || *end != '\0' || errno == ERANGE || !std::isfinite(number))
            fail(path, "must be a finite number, got \"" + value + "\"");
        return number;
    }

    int positiveInt(const pugi::xml_attribute& attribute, const std::string& path) const
    {
        const double value = number(attribute, path);
        // The range is tested before the cast, because converting a double that does not fit an
        // int is undefined. "256" and "256.0" both give 256, while "0", "256.5" and "2147483648"
        // fail.
        if (value < 1.0 || value > std::numeric_limits<int>::max() || value != std::floor(value))
            fail(path, "must be a positive integer, got \"" + std::string(attribute.value()) + "\"");
        return static_cast<int>(value);
    }

private:
    std::string m_source;
};

}  // namespace

TmsTileMap TmsTileMap::parse(const std::string& text, const std::string& source)
{
    const Reader reader(source);
    pugi::xml_document document;
    // The nodes belong to the document, which ends with this function. The map therefore keeps
    // strings and numbers of its own, not nodes.
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed)
        reader.fail("not XML", std::string(parsed.description()) + " at " + positionText(text, parsed.offset));
    const pugi::xml_node root = document.document_element();
    if (std::string(root.name()) != "TileMap")
        reader.fail(root.name(), "not a tile map resource document (its root element is not TileMap)");

    TmsTileMap map;
    // The title is optional: child_value gives an empty string when the element is absent.
    map.title = root.child_value("Title");
    map.srs = reader.child(root, "TileMap", "SRS").child_value();
    if (map.srs.empty())
        reader.fail("TileMap/SRS", "empty");

    // The box may be left out, but once it is present all four attributes are required. The flag
    // tells a missing box from one whose values are zero; the origin below works the same way.
    if (const pugi::xml_node box = root.child("BoundingBox")) {
        map.hasBoundingBox = true;
        map.boundingBox.minX = reader.number(box.attribute("minx"), "TileMap/BoundingBox/@minx");
        map.boundingBox.minY = reader.number(box.attribute("miny"), "TileMap/BoundingBox/@miny");
        map.boundingBox.maxX = reader.number(box.attribute("maxx"), "TileMap/BoundingBox/@maxx");
        map.boundingBox.maxY = reader.number(box.attribute("maxy"), "TileMap/BoundingBox/@maxy");
    }
    if (const pugi::xml_node origin = root.child("Origin")) {
        map.hasOrigin = true;
        map.originX = reader.number(origin.attribute("x"), "TileMap/Origin/@x");
        map.originY = reader.number(origin.attribute("y"), "TileMap/Origin/@y");
    }

    const pugi::xml_node format = reader.child(root, "TileMap", "TileFormat");
    map.tileWidth = reader.positiveInt(format.attribute("width"), "TileMap/TileFormat/@width");
    map.tileHeight = reader.positiveInt(format.attribute("height"), "TileMap/TileFormat/@height");
    map.extension = reader.text(format.attribute("extension"), "TileMap/TileFormat/@extension");
    if (map.extension.empty())
        reader.fail("TileMap/TileFormat/@extension", "empty");

    const pugi::xml_node sets = reader.child(root, "TileMap", "TileSets");
    map.profile = reader.text(sets.attribute("profile"), "TileMap/TileSets/@profile");
    // Used only in error paths and counted from 0, so the second set is reported as TileSet[1].
    int index = 0;
    for (const pugi::xml_node set : sets.children("TileSet")) {
        const std::string path = "TileMap/TileSets/TileSet[" + std::to_string(index++) + "]";
        TileSet tileSet;
        tileSet.href = reader.text(set.attribute("href"), path + "/@href");
        tileSet.unitsPerPixel = reader.number(set.attribute("units-per-pixel"), path + "/@units-per-pixel");
        // number accepts zero and negative values, so the sign is checked here. The message quotes
        // the attribute as written.
        if (tileSet.unitsPerPixel <= 0.0)
            reader.fail(path + "/@units-per-pixel", "must be greater than 0, got " + std::string(set.attribute("units-per-pixel").value()));
        // The sets keep their document order; they are not sorted by resolution.
        map.tileSets.push_back(std::move(tileSet));
    }
    // A map that is returned has at least one tile set.
    if (map.tileSets.empty())
        reader.fail("TileMap/TileSets", "has no TileSet element");
    return map;
}

}  // namespace tiles
