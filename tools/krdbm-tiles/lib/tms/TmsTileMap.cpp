#include "tms/TmsTileMap.h"
#include "TilesError.h"
#include "tms/XmlDocument.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tiles {

namespace {

// Tiles wider or higher than any tiler writes (JPEG ends at 65535 pixels, the
// common sizes are 256 and 512): a larger number is a mistake, which would
// make tiles that cover more than the world.
const int kMaxTilePixels = 65536;

// A TileSet's order attribute as a level number (0 to 999), or -1: it only
// serves as another reading of the level numbering, so a value that is no
// level number is left out rather than refused.
int readOrder(const std::string* attribute)
{
    const std::string value = attribute ? *attribute : "";
    if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(value.c_str());
}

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

// The first NUL in the text, as a byte or as a character reference to U+0000
// ("&#0;", "&#x00;"): its offset and its length, or npos. The XML reader
// turns a reference into a NUL that ends the text it is in, so that
// "before&#0;after" would be read as "before".
std::size_t findNul(const std::string& text, std::size_t& length)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\0') {
            length = 1;
            return at;
        }
        if (text[at] != '&' || text.compare(at, 2, "&#") != 0)
            continue;
        std::size_t digits = at + 2;
        if (digits < text.size() && (text[digits] == 'x' || text[digits] == 'X'))
            ++digits;
        std::size_t end = digits;
        while (end < text.size() && text[end] == '0')
            ++end;
        if (end > digits && end < text.size() && text[end] == ';') {
            length = end + 1 - at;
            return at;
        }
    }
    return std::string::npos;
}

// The path of the element that holds the byte at `offset`: the last one
// that begins before it ("TileMap/Title").
std::string elementPathAt(const XmlDocument& document, std::size_t offset)
{
    std::string path;
    for (const XmlElement* node = document.elementAt(offset); node; node = node->parent())
        path = node->name() + (path.empty() ? "" : "/" + path);
    return path.empty() ? "not XML" : path;
}

// The text without the NUL at `at` (`length` bytes), read as far as pugixml
// reads the text with it: past a reference to U+0000 (which only ends the
// text it is in), not past a NUL byte (which ends the document). XmlLite
// refuses both, so the element that holds the NUL is looked for in this.
std::string withoutNul(const std::string& text, std::size_t at, std::size_t length)
{
    return length == 1 ? text.substr(0, at) : text.substr(0, at) + text.substr(at + length);
}

class Reader {
public:
    explicit Reader(const std::string& source) : m_source(source) {}

    [[noreturn]] void fail(const std::string& where, const std::string& problem) const
    {
        throw Error(m_source + ": " + where + ": " + problem);
    }

    const XmlElement& child(const XmlElement& parent, const std::string& parentPath, const char* name) const
    {
        const XmlElement* node = parent.child(name);
        if (!node)
            fail(parentPath, std::string("has no ") + name + " element");
        return *node;
    }

    std::string text(const std::string* attribute, const std::string& path) const
    {
        if (!attribute)
            fail(path, "missing");
        return *attribute;
    }

    double number(const std::string* attribute, const std::string& path) const
    {
        const std::string value = text(attribute, path);
        const char* begin = value.c_str();
        char* end = nullptr;
        errno = 0;
        const double number = std::strtod(begin, &end);
        while (end && (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n'))
            ++end;
        if (value.empty() || end == begin || *end != '\0' || errno == ERANGE || !std::isfinite(number))
            fail(path, "must be a finite number, got \"" + value + "\"");
        return number;
    }

    int tilePixels(const std::string* attribute, const std::string& path) const
    {
        const double value = number(attribute, path);
        if (value < 1.0 || value > std::numeric_limits<int>::max() || value != std::floor(value))
            fail(path, "must be a positive integer, got \"" + *attribute + "\"");
        if (value > kMaxTilePixels)
            fail(path, "must be at most " + std::to_string(kMaxTilePixels) + " pixels, got " +
                           std::to_string(static_cast<int>(value)));
        return static_cast<int>(value);
    }

private:
    std::string m_source;
};

}  // namespace

TmsTileMap TmsTileMap::parse(const std::string& text, const std::string& source)
{
    const Reader reader(source);
    std::size_t nulLength = 0;
    const std::size_t nul = findNul(text, nulLength);
    if (nul != std::string::npos) {
        const XmlDocument parsed(withoutNul(text, nul, nulLength));
        const std::string what =
            nulLength == 1 ? "a NUL byte" : "\"" + text.substr(nul, nulLength) + "\" (the character U+0000)";
        reader.fail(parsed.ok() ? elementPathAt(parsed, nul) : "not XML",
                    positionText(text, static_cast<std::ptrdiff_t>(nul)) + ": " + what +
                        ", which XML does not allow and the texts of a record cannot hold");
    }
    const XmlDocument document(text);
    if (!document.ok())
        reader.fail("not XML", document.error() + " at " +
                                   positionText(text, static_cast<std::ptrdiff_t>(document.errorOffset())));
    const XmlElement& root = *document.root();
    if (root.name() != "TileMap")
        reader.fail(root.name(), "not a tile map resource document (its root element is not TileMap)");

    TmsTileMap map;
    map.title = root.childText("Title");
    map.srs = reader.child(root, "TileMap", "SRS").text();
    if (map.srs.empty())
        reader.fail("TileMap/SRS", "empty");

    if (const XmlElement* box = root.child("BoundingBox")) {
        map.hasBoundingBox = true;
        map.boundingBox.minX = reader.number(box->attribute("minx"), "TileMap/BoundingBox/@minx");
        map.boundingBox.minY = reader.number(box->attribute("miny"), "TileMap/BoundingBox/@miny");
        map.boundingBox.maxX = reader.number(box->attribute("maxx"), "TileMap/BoundingBox/@maxx");
        map.boundingBox.maxY = reader.number(box->attribute("maxy"), "TileMap/BoundingBox/@maxy");
    }
    if (const XmlElement* origin = root.child("Origin")) {
        map.hasOrigin = true;
        map.originX = reader.number(origin->attribute("x"), "TileMap/Origin/@x");
        map.originY = reader.number(origin->attribute("y"), "TileMap/Origin/@y");
    }

    const XmlElement& format = reader.child(root, "TileMap", "TileFormat");
    map.tileWidth = reader.tilePixels(format.attribute("width"), "TileMap/TileFormat/@width");
    map.tileHeight = reader.tilePixels(format.attribute("height"), "TileMap/TileFormat/@height");
    map.extension = reader.text(format.attribute("extension"), "TileMap/TileFormat/@extension");
    if (map.extension.empty())
        reader.fail("TileMap/TileFormat/@extension", "empty");

    const XmlElement& sets = reader.child(root, "TileMap", "TileSets");
    map.profile = reader.text(sets.attribute("profile"), "TileMap/TileSets/@profile");
    int index = 0;
    for (const XmlElement* set : sets.children("TileSet")) {
        const std::string path = "TileMap/TileSets/TileSet[" + std::to_string(index++) + "]";
        TileSet tileSet;
        tileSet.href = reader.text(set->attribute("href"), path + "/@href");
        tileSet.unitsPerPixel = reader.number(set->attribute("units-per-pixel"), path + "/@units-per-pixel");
        if (tileSet.unitsPerPixel <= 0.0)
            reader.fail(path + "/@units-per-pixel", "must be greater than 0, got " + *set->attribute("units-per-pixel"));
        tileSet.order = readOrder(set->attribute("order"));
        map.tileSets.push_back(std::move(tileSet));
    }
    if (map.tileSets.empty())
        reader.fail("TileMap/TileSets", "has no TileSet element");
    return map;
}

}  // namespace tiles
