#include "lxRecordFileReader.h"
#include "lxBoundedFile.h"
#include "lxCoordSys.h"
#include "lxCoverage.h"
#include "lxDatabase.h"
#include "lxGridDataset.h"
#include "lxLayout.h"
#include "lxLevel.h"
#include "lxLevelList.h"
#include "lxRecordFile.h"
#include "zuPrintable.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::json;

// More levels than any pyramid of int-sized tile counts can have.
const int kMaxLevels = 64;

// Bounds on what a file can make the loader build, far beyond any real
// database (a few datasets of up to 64 levels), so that the memory a file
// takes stays in tens of megabytes whatever it holds: the bytes read, the
// nesting of the JSON text (a record needs 5 levels), the levels of all
// datasets together, the prefix the compact form repeats in every name, and
// the patterns (a host keeps each one parsed, at a few hundred bytes a
// token, and a file name holds at most 1023 characters).
const std::size_t kMaxFileSize = lxRecordFile::kMaxFileSize;
const int kMaxNesting = 16;
const int kMaxLevelsInAll = 65536;
const std::size_t kMaxNamePrefix = 64;
const std::size_t kMaxPattern = 4096;
const std::size_t kMaxPatternsInAll = 65536;

// A field that is missing, mistyped or out of range; `path` names it.
struct FieldError {
    std::string path;
    std::string message;
};

[[noreturn]] void fail(const std::string& path, const std::string& message)
{
    throw FieldError{path, message};
}

std::string join(const std::string& path, const std::string& key)
{
    return path.empty() ? key : path + "." + key;
}

std::string indexed(const std::string& path, std::size_t index)
{
    return path + "[" + std::to_string(index) + "]";
}

// A counted reference to a record, released when the holder goes: records
// under construction vanish with the holder when an error unwinds.
template <class T>
class Held {
public:
    // Takes a reference to a new record; a null one means memory ran out.
    explicit Held(T* record) : m_record(record)
    {
        if (!m_record)
            throw std::bad_alloc();
        m_record->ref();
    }
    // Adopts the reference a reader function handed over.
    static Held adopt(T* record) { return Held(record, 0); }
    Held(Held&& other) noexcept : m_record(other.m_record) { other.m_record = nullptr; }
    ~Held()
    {
        if (m_record)
            m_record->unref();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Held& operator=(Held&&) = delete;

    T* get() const { return m_record; }
    T* operator->() const { return m_record; }
    // Hands the reference over to the caller.
    T* release()
    {
        T* record = m_record;
        m_record = nullptr;
        return record;
    }

private:
    Held(T* record, int) : m_record(record) {}
    T* m_record;
};

const char* typeName(const Json& value)
{
    if (value.is_number_integer())
        return "an integer";
    if (value.is_number())
        return "a number with a fraction";
    switch (value.type()) {
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::null: return "null";
    default: return "something else";
    }
}

void expect(bool ok, const Json& value, const std::string& path, const char* wanted)
{
    if (!ok)
        fail(path, std::string("must be ") + wanted + ", not " + typeName(value));
}

void expectObject(const Json& value, const std::string& path)
{
    expect(value.is_object(), value, path, "an object");
}

// Every member of the object must be one of `known`: a misspelt field is an
// error rather than a silently missing one.
void checkFields(const Json& object, const std::string& path, std::initializer_list<const char*> known)
{
    for (auto member = object.begin(); member != object.end(); ++member) {
        bool found = false;
        for (const char* key : known)
            found = found || member.key() == key;
        if (!found)
            fail(join(path, member.key()), "unknown field");
    }
}

const Json* find(const Json& object, const char* key)
{
    const auto member = object.find(key);
    return member == object.end() ? nullptr : &*member;
}

const Json& require(const Json& object, const std::string& path, const char* key)
{
    const Json* value = find(object, key);
    if (!value)
        fail(join(path, key), "missing");
    return *value;
}

std::string asString(const Json& value, const std::string& path)
{
    expect(value.is_string(), value, path, "a string");
    std::string text = value.get<std::string>();
    // The records keep zero-terminated texts: "\u0000" would cut it short.
    if (text.find('\0') != std::string::npos)
        fail(path, "must not hold the character U+0000, got \"" + text + "\"");
    return text;
}

std::string asNonEmptyString(const Json& value, const std::string& path)
{
    std::string text = asString(value, path);
    if (text.empty())
        fail(path, "must not be empty");
    return text;
}

int asInt(const Json& value, const std::string& path)
{
    if (value.is_number_float())
        fail(path, "must be a whole number, got " + value.dump());
    expect(value.is_number_integer(), value, path, "an integer");
    const bool tooLarge = value.is_number_unsigned() ? value.get<std::uint64_t>() > INT_MAX
                                                     : value.get<std::int64_t>() > INT_MAX;
    if (tooLarge || (!value.is_number_unsigned() && value.get<std::int64_t>() < INT_MIN))
        fail(path, "is out of range, got " + value.dump());
    return static_cast<int>(value.get<std::int64_t>());
}

int asCount(const Json& value, const std::string& path)
{
    const int count = asInt(value, path);
    if (count < 0)
        fail(path, "must not be negative, got " + std::to_string(count));
    return count;
}

double asNumber(const Json& value, const std::string& path)
{
    expect(value.is_number(), value, path, "a number");
    return value.get<double>();
}

std::string optionalString(const Json& object, const std::string& path, const char* key)
{
    const Json* value = find(object, key);
    return value ? asString(*value, join(path, key)) : std::string();
}

// A pair of numbers, [x, y].
void readPair(const Json& value, const std::string& path, double* x, double* y)
{
    expect(value.is_array(), value, path, "an array of two numbers");
    if (value.size() != 2)
        fail(path, "must hold two numbers, [x, y], got " + std::to_string(value.size()));
    *x = asNumber(value[0], indexed(path, 0));
    *y = asNumber(value[1], indexed(path, 1));
}

// A number as the file would write it: the shortest text that reads back
// as the same double, with no ".0" after a whole number.
std::string numberText(double value)
{
    std::string text = Json(value).dump();
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
        text.resize(text.size() - 2);
    return text;
}

// The "origin" and "extent" pairs of an area, the extent above 0.
lxDataExtent readArea(const Json& object, const std::string& path)
{
    lxDataExtent area{0.0, 0.0, 0.0, 0.0};
    readPair(require(object, path, "origin"), join(path, "origin"), &area.originX, &area.originY);
    const std::string extentPath = join(path, "extent");
    readPair(require(object, path, "extent"), extentPath, &area.extentX, &area.extentY);
    if (!(area.extentX > 0.0))
        fail(indexed(extentPath, 0), "must be greater than 0, got " + numberText(area.extentX));
    if (!(area.extentY > 0.0))
        fail(indexed(extentPath, 1), "must be greater than 0, got " + numberText(area.extentY));
    return area;
}

bool isAbsoluteDirectory(const std::string& directory)
{
    if (directory[0] == '/' || directory[0] == '\\')
        return true;
    const unsigned char drive = static_cast<unsigned char>(directory[0]);
    return directory.size() >= 2 && std::isalpha(drive) && directory[1] == ':';
}

// The record file's folder: everything before its last separator.
std::string folderOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos)
        return ".";
    return separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
}

// The text nlohmann gives, without its "[json.exception...] " tag.
std::string parseMessage(const char* what)
{
    const char* text = std::strstr(what, "] ");
    return text ? std::string(text + 2) : std::string(what);
}

// "line L, column C" of the byte at `offset` (both from 1), as the JSON
// parser's messages count them.
std::string positionText(const std::string& text, std::size_t offset)
{
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// The JSON text is not valid JSON; the message is complete.
struct JsonError {
    std::string message;
};

// Builds the document from nlohmann's SAX events (its public interface,
// json_sax), bounds the nesting and reports every error with its position:
// nlohmann gives none for a number too large for a double. As nlohmann's own
// parse functions do, a key given twice keeps its last value.
class RecordSax : public nlohmann::json_sax<Json> {
public:
    RecordSax(Json& document, const std::string& text) : m_document(document), m_text(text) {}

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t& value) override { return add(Json::binary(std::move(value))); }

    bool start_object(std::size_t) override { return open(Json::object()); }
    bool key(string_t& name) override
    {
        m_member = &(*m_open.back())[name];
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string&, const Json::exception& error) override
    {
        const std::string message = parseMessage(error.what());
        // A syntax error's message names its position already.
        if (error.id / 100 == 1)
            throw JsonError{message};
        // The position is the byte after the value that failed.
        throw JsonError{"parse error at " + positionText(m_text, position > 0 ? position - 1 : 0) + ": " +
                        message};
    }

private:
    // Where a value goes: the document, the end of the open array, or the
    // member of the open object whose key came last.
    Json* place(Json&& value)
    {
        if (m_open.empty()) {
            m_document = std::move(value);
            return &m_document;
        }
        if (m_open.back()->is_array()) {
            m_open.back()->push_back(std::move(value));
            return &m_open.back()->back();
        }
        *m_member = std::move(value);
        return m_member;
    }
    bool add(Json&& value)
    {
        place(std::move(value));
        return true;
    }
    bool open(Json&& container)
    {
        if (m_open.size() >= static_cast<std::size_t>(kMaxNesting))
            fail("", "arrays and objects nest more than " + std::to_string(kMaxNesting) +
                         " deep (a record file needs 5)");
        m_open.push_back(place(std::move(container)));
        return true;
    }
    bool close()
    {
        m_open.pop_back();
        return true;
    }

    Json& m_document;
    const std::string& m_text;
    std::vector<Json*> m_open;
    Json* m_member = nullptr;
};

// The file's text as a document, with JSON comments allowed.
Json parseDocument(const std::string& text)
{
    // nlohmann stops at a NUL byte as at the end of the text and would let
    // whatever follows it pass unread.
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        throw JsonError{"parse error at " + positionText(text, nul) + ": a NUL byte, which JSON text may not hold"};
    Json document;
    RecordSax sax(document, text);
    Json::sax_parse(text, &sax, Json::input_format_t::json, true, true);
    return document;
}

}  // namespace

lxRecordFileReader::lxRecordFileReader(const std::string& path)
    : m_path(path), m_folder(folderOf(path)), m_hasText(false)
{
}

lxRecordFileReader::lxRecordFileReader(const std::string& name, std::string text)
    : m_path(name), m_folder("."), m_text(std::move(text)), m_hasText(true)
{
}

lxRecordFile* lxRecordFileReader::read()
{
    m_error.clear();
    try {
        const Json top = parseDocument(readText());
        Held<lxRecordFile> file(new lxRecordFile);
        readDatabase(top, *file.get());
        return file.release();
    } catch (const FieldError& error) {
        m_error = m_path + ": " + (error.path.empty() ? "" : error.path + ": ") + error.message;
    } catch (const JsonError& error) {
        m_error = m_path + ": invalid JSON: " + error.message;
    } catch (const std::bad_alloc&) {
        m_error = m_path + ": out of memory";
    } catch (const std::exception& error) {
        m_error = m_path + ": " + error.what();
    }
    // Field names and values come from the file and may hold control
    // characters (a JSON "\n" in a key) or, in the parser's quotes, bytes
    // that are not UTF-8: the error stays one printable line.
    m_error = zuPrintable::text(m_error);
    return nullptr;
}

std::string lxRecordFileReader::readText() const
{
    if (m_hasText) {
        if (m_text.size() > kMaxFileSize)
            fail("", "is more than " + std::to_string(kMaxFileSize) + " bytes long; a record file may have at most " +
                         std::to_string(kMaxFileSize) + " (1 MiB)");
        return m_text;
    }
    std::string text;
    std::string error;
    if (!lxBoundedFile::read(m_path, kMaxFileSize, "a record file", text, error))
        fail("", error);
    return text;
}

void lxRecordFileReader::readDatabase(const Json& top, lxRecordFile& file) const
{
    if (!top.is_object())
        fail("", std::string("must hold a JSON object, not ") + typeName(top));
    // "$schema" names the file's JSON Schema for editors; the records do not
    // keep it.
    checkFields(top, "", {"$schema", "database", "datasets"});
    if (const Json* schema = find(top, "$schema"))
        asString(*schema, "$schema");

    Held<lxDatabase> database(new lxDatabase);
    database->setName(asNonEmptyString(require(top, "", "database"), "database").c_str());
    file.setDatabase(database.get());

    const Json& datasets = require(top, "", "datasets");
    expect(datasets.is_array(), datasets, "datasets", "an array");
    if (datasets.empty())
        fail("datasets", "must list at least one dataset");
    int numLevels = 0;
    std::size_t patternsLength = 0;
    for (std::size_t i = 0; i < datasets.size(); ++i) {
        const std::string path = indexed("datasets", i);
        Held<lxGridDataset> grid = Held<lxGridDataset>::adopt(readGridDataset(datasets[i], path));
        lxDataExtent dataExtent{0.0, 0.0, 0.0, 0.0};
        const Json* extentValue = find(datasets[i], "dataExtent");
        if (extentValue)
            dataExtent = readDataExtent(*extentValue, join(path, "dataExtent"),
                                        *grid->getLayout()->getCoverage());
        for (int earlier = 0; earlier < file.getNumGridDatasets(); ++earlier) {
            if (std::strcmp(file.getGridDataset(earlier)->datasetName().c_str(),
                            grid->datasetName().c_str()) == 0)
                fail(join(path, "name"), "\"" + std::string(grid->datasetName().c_str()) +
                                             "\" is already the name of " +
                                             indexed("datasets", static_cast<std::size_t>(earlier)));
        }
        if (!file.addGridDataset(grid.get(), extentValue ? &dataExtent : nullptr))
            throw std::bad_alloc();
        patternsLength += grid->getLayout()->filenamePattern().length();
        if (patternsLength > kMaxPatternsInAll)
            fail(join(path, "pattern"), "the patterns up to here have " + std::to_string(patternsLength) +
                                            " characters in all; a record file may have at most " +
                                            std::to_string(kMaxPatternsInAll));
        numLevels += grid->getNumLevels();
        if (numLevels > kMaxLevelsInAll)
            fail(join(path, "levels"), "the datasets up to here have " + std::to_string(numLevels) +
                                           " levels in all; a record file may have at most " +
                                           std::to_string(kMaxLevelsInAll));
    }
}

lxGridDataset* lxRecordFileReader::readGridDataset(const Json& object, const std::string& path) const
{
    expectObject(object, path);
    checkFields(object, path,
                {"name", "title", "volume", "rootPath", "searchDirectories", "fileFormat", "pattern",
                 "coordSys", "firstLevel", "levels", "coverage", "dataExtent"});

    Held<lxGridDataset> grid(new lxGridDataset);
    const std::string name = asNonEmptyString(require(object, path, "name"), join(path, "name"));
    grid->setName(name.c_str());
    grid->datasetName() = name.c_str();
    grid->datasetTitle() = optionalString(object, path, "title").c_str();
    const std::string volume = optionalString(object, path, "volume");
    grid->volume() = volume.c_str();
    // A root path is relative to the volume when there is one.
    const std::string rootPath = asString(require(object, path, "rootPath"), join(path, "rootPath"));
    grid->rootPath() = (volume.empty() ? resolveDirectory(rootPath) : rootPath).c_str();

    if (const Json* directories = find(object, "searchDirectories")) {
        const std::string listPath = join(path, "searchDirectories");
        expect(directories->is_array(), *directories, listPath, "an array of strings");
        if (directories->size() > static_cast<std::size_t>(lxGridDataset::kNumSearchDirectories))
            fail(listPath, "holds at most " + std::to_string(lxGridDataset::kNumSearchDirectories) +
                               " directories, got " + std::to_string(directories->size()));
        for (std::size_t i = 0; i < directories->size(); ++i) {
            const std::string directory = asString((*directories)[i], indexed(listPath, i));
            grid->searchDirectory(static_cast<int>(i)) = resolveDirectory(directory).c_str();
        }
    }
    grid->fileFormat() = optionalString(object, path, "fileFormat").c_str();

    Held<lxLayout> layout(new lxLayout);
    const std::string pattern = asNonEmptyString(require(object, path, "pattern"), join(path, "pattern"));
    if (pattern.size() > kMaxPattern)
        fail(join(path, "pattern"), "must have at most " + std::to_string(kMaxPattern) + " characters, got " +
                                        std::to_string(pattern.size()));
    layout->filenamePattern() = pattern.c_str();

    if (find(object, "coordSys")) {
        Held<lxCoordSys> coordSys = Held<lxCoordSys>::adopt(readCoordSys(object, path));
        grid->setCoordSys(coordSys.get());
    }

    int firstLevel = 0;
    if (const Json* value = find(object, "firstLevel")) {
        firstLevel = asInt(*value, join(path, "firstLevel"));
        if (firstLevel < 0)
            fail(join(path, "firstLevel"), "must not be negative, got " + std::to_string(firstLevel));
    }
    grid->setFirstLevel(firstLevel);
    Held<lxLevelList> levels =
        Held<lxLevelList>::adopt(readLevels(require(object, path, "levels"), join(path, "levels"), firstLevel));
    layout->setLevelList(levels.get());

    Held<lxCoverage> coverage = Held<lxCoverage>::adopt(
        readCoverage(require(object, path, "coverage"), join(path, "coverage")));
    layout->setCoverage(coverage.get());
    grid->setLayout(layout.get());
    return grid.release();
}

lxLevelList* lxRecordFileReader::readLevels(const Json& levels, const std::string& path, int firstLevel) const
{
    if (levels.is_array())
        return readLevelArray(levels, path, firstLevel);
    if (levels.is_object())
        return readCompactLevels(levels, path, firstLevel);
    fail(path, std::string("must be an array of levels or an object {count, columns, rows}, not ") +
                   typeName(levels));
}

lxLevelList* lxRecordFileReader::readLevelArray(const Json& levels, const std::string& path,
                                                int firstLevel) const
{
    if (levels.empty() || levels.size() > static_cast<std::size_t>(kMaxLevels))
        fail(path, "must list 1 to " + std::to_string(kMaxLevels) + " levels, got " +
                       std::to_string(levels.size()));
    if (firstLevel > INT_MAX - static_cast<int>(levels.size() - 1))
        fail(path, "the last level would lie beyond " + std::to_string(INT_MAX));

    Held<lxLevelList> list(new lxLevelList);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string levelPath = indexed(path, i);
        const Json& entry = levels[i];
        expectObject(entry, levelPath);
        checkFields(entry, levelPath, {"name", "columns", "rows"});
        const std::string name = asString(require(entry, levelPath, "name"), join(levelPath, "name"));
        const int columns = asCount(require(entry, levelPath, "columns"), join(levelPath, "columns"));
        const int rows = asCount(require(entry, levelPath, "rows"), join(levelPath, "rows"));
        Held<lxLevel> level(new lxLevel);
        level->setName(name.c_str());
        level->setDimensions(rows, columns);
        if (!list->addLevel(level.get()))
            throw std::bad_alloc();
    }
    return list.release();
}

lxLevelList* lxRecordFileReader::readCompactLevels(const Json& levels, const std::string& path,
                                                   int firstLevel) const
{
    checkFields(levels, path, {"count", "columns", "rows", "namePrefix"});
    const std::string countPath = join(path, "count");
    const int count = asInt(require(levels, path, "count"), countPath);
    if (count < 1 || count > kMaxLevels)
        fail(countPath, "must be 1 to " + std::to_string(kMaxLevels) + ", got " + std::to_string(count));
    if (firstLevel > INT_MAX - (count - 1))
        fail(countPath, "the last level would lie beyond " + std::to_string(INT_MAX));
    const int columns = asCount(require(levels, path, "columns"), join(path, "columns"));
    const int rows = asCount(require(levels, path, "rows"), join(path, "rows"));
    const Json* prefixValue = find(levels, "namePrefix");
    const std::string prefix = prefixValue ? asString(*prefixValue, join(path, "namePrefix")) : "L";
    if (prefix.size() > kMaxNamePrefix)
        fail(join(path, "namePrefix"), "must have at most " + std::to_string(kMaxNamePrefix) + " characters, got " +
                                           std::to_string(prefix.size()));

    // Each level doubles the tile counts of the one before; the last level's
    // counts must still fit an int.
    const int largest = columns > rows ? columns : rows;
    const int doublings = count - 1;
    if (largest > 0 && (doublings >= 31 || largest > (INT_MAX >> doublings)))
        fail(countPath, "too many levels: " + std::to_string(largest) +
                            " tiles along a side of the first level, doubled " +
                            std::to_string(doublings) + " times, exceed " + std::to_string(INT_MAX));

    // Doubled level by level rather than shifted: counts of 0 may have up to
    // 64 levels, and a shift by 32 or more is undefined.
    Held<lxLevelList> list(new lxLevelList);
    int levelRows = rows;
    int levelColumns = columns;
    for (int i = 0; i < count; ++i) {
        Held<lxLevel> level(new lxLevel);
        level->setName((prefix + std::to_string(firstLevel + i)).c_str());
        level->setDimensions(levelRows, levelColumns);
        if (!list->addLevel(level.get()))
            throw std::bad_alloc();
        if (i + 1 < count) {
            levelRows *= 2;
            levelColumns *= 2;
        }
    }
    return list.release();
}

lxCoverage* lxRecordFileReader::readCoverage(const Json& object, const std::string& path) const
{
    expectObject(object, path);
    checkFields(object, path, {"origin", "extent", "coordSys"});
    const lxDataExtent area = readArea(object, path);

    Held<lxCoverage> coverage(new lxCoverage);
    coverage->set(area.originX, area.originY, area.extentX, area.extentY);
    if (find(object, "coordSys")) {
        Held<lxCoordSys> coordSys = Held<lxCoordSys>::adopt(readCoordSys(object, path));
        coverage->setCoordSys(coordSys.get());
    }
    return coverage.release();
}

lxDataExtent lxRecordFileReader::readDataExtent(const Json& object, const std::string& path,
                                                const lxCoverage& coverage) const
{
    expectObject(object, path);
    checkFields(object, path, {"origin", "extent"});
    const lxDataExtent area = readArea(object, path);
    // Touching edges leave no tile with data: the areas must share more.
    const bool overlaps = area.originX < coverage.getOriginX() + coverage.getExtentX() &&
                          coverage.getOriginX() < area.originX + area.extentX &&
                          area.originY < coverage.getOriginY() + coverage.getExtentY() &&
                          coverage.getOriginY() < area.originY + area.extentY;
    if (!overlaps)
        fail(path, "lies outside the coverage (origin (" + numberText(coverage.getOriginX()) + ", " +
                       numberText(coverage.getOriginY()) + "), extent (" + numberText(coverage.getExtentX()) +
                       ", " + numberText(coverage.getExtentY()) + "))");
    return area;
}

lxCoordSys* lxRecordFileReader::readCoordSys(const Json& object, const std::string& path) const
{
    const std::string name = asNonEmptyString(require(object, path, "coordSys"), join(path, "coordSys"));
    Held<lxCoordSys> coordSys(new lxCoordSys);
    coordSys->setName(name.c_str());
    return coordSys.release();
}

std::string lxRecordFileReader::resolveDirectory(const std::string& directory) const
{
    if (directory.empty() || isAbsoluteDirectory(directory))
        return directory;
    const std::filesystem::path folder = std::filesystem::absolute(m_folder);
    return (folder / directory).lexically_normal().generic_string();
}
