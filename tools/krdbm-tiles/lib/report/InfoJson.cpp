/*
 * Writes the info report as one JSON document, walking the model from the report to its datasets
 * and on to their levels. It computes nothing about the datasets itself: it decides how the
 * model's ways of saying "no value" (an empty optional, an empty string, a negative count, a flag)
 * appear in JSON, mostly as null. The helpers share one JsonWriter and write in sequence, so a key
 * must be followed by exactly one value and each begin needs its end before the next member of the
 * enclosing object.
 */
#include "report/InfoJson.h"
#include "report/InfoReport.h"
#include "report/JsonWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace tiles {

namespace {

// The record's coordinate system and what the module made of it; null
// without one.
void writeCoordSys(JsonWriter& json, const char* key, const std::optional<InfoReport::CoordSys>& coordSys)
{
    // The key goes out before the test, so the member is present in both cases and a reader sees
    // null instead of a missing key.
    json.key(key);
    if (!coordSys) {
        json.null();
        return;
    }
    json.beginObject(true);
    json.member("name", coordSys->name);
    json.key("kind");
    // A null kind inside an object differs from null for the whole member: the record names a
    // coordinate system here, but the module made none of it.
    if (!coordSys->kind.empty())
        json.value(coordSys->kind);
    else
        json.null();
    json.endObject();
}

// An area as {"origin": [x, y], "extent": [x, y]}, or null without one.
void writeArea(JsonWriter& json, const char* key, const std::optional<InfoReport::Area>& area)
{
    json.key(key);
    if (!area) {
        json.null();
        return;
    }
    json.beginObject(true);
    json.key("origin");
    json.beginArray();
    json.value(area->originX);
    json.value(area->originY);
    json.endArray();
    json.key("extent");
    json.beginArray();
    json.value(area->extentX);
    json.value(area->extentY);
    json.endArray();
    json.endObject();
}

// The directories in the order the module searches them, each as it is
// written in front of a tile's name, and whether it exists.
void writeSearchOrder(JsonWriter& json, const std::vector<DatasetLookup::Directory>& directories)
{
    json.key("searchOrder");
    json.beginArray();
    for (const DatasetLookup::Directory& directory : directories) {
        json.beginObject(true);
        json.member("directory", directory.path);
        json.member("exists", directory.exists);
        json.endObject();
    }
    json.endArray();
}

// What the pattern diagnostics found, as on stderr.
void writeFindings(JsonWriter& json, const std::vector<Finding>& findings)
{
    json.key("findings");
    json.beginArray();
    for (const Finding& finding : findings) {
        json.beginObject(true);
        json.member("field", finding.field);
        json.key("offset");
        // The flag decides, not the number, because 0 can be a real offset: the first character.
        if (finding.hasOffset)
            json.value(static_cast<unsigned long long>(finding.offset));
        else
            json.null();
        json.member("message", finding.message);
        json.endObject();
    }
    json.endArray();
}

// Each level, with the path the module gives for its tile (0, 0) (the last
// path it tried when it found none) and whether that file exists.
void writeLevels(JsonWriter& json, const std::vector<InfoReport::Level>& levels)
{
    json.key("levels");
    json.beginArray();
    for (const InfoReport::Level& level : levels) {
        json.beginObject(true);
        json.member("level", level.level);
        json.member("name", level.name);
        json.member("columns", level.columns);
        json.member("rows", level.rows);
        json.member("tiles", level.tiles);
        json.key("sharedNames");
        // The test must come before the cast: kNotCounted is -1, which would turn into
        // 18446744073709551615 as an unsigned value. A count of 0 is written as 0.
        if (level.sharedNames < 0)
            json.null();
        else
            json.value(static_cast<unsigned long long>(level.sharedNames));
        json.key("firstTile");
        // Three outcomes stay apart: null when the tile was not looked for, an object with a null
        // path when looking gave no path, and an object with a path whose "found" tells whether
        // the file is there.
        if (level.firstTile.lookedFor) {
            json.beginObject(true);
            json.key("path");
            if (!level.firstTile.path.empty())
                json.value(level.firstTile.path);
            else
                json.null();
            json.member("found", level.firstTile.found);
            json.endObject();
        } else {
            json.null();
        }
        json.endObject();
    }
    json.endArray();
}

// Members without a value are written as null, an empty string or an empty array and not left out,
// so the set of keys is the same for every dataset.
void writeDataset(JsonWriter& json, const InfoReport::Dataset& dataset)
{
    json.beginObject();
    json.member("name", dataset.name);
    json.member("title", dataset.title);
    json.member("configured", dataset.configured);
    json.key("notConfiguredReason");
    if (dataset.configured)
        json.null();
    else
        json.value(dataset.notConfiguredReason);
    json.member("rootPath", dataset.rootPath);
    json.member("givenRootPath", dataset.givenRootPath);
    json.member("volume", dataset.volume);
    json.key("searchDirectories");
    json.beginArray();
    // Empty slots are skipped, so a position in this array is not a slot number: the slots "",
    // "b", "" give ["b"].
    for (const std::string& directory : dataset.searchDirectories) {
        if (!directory.empty())
            json.value(directory);
    }
    json.endArray();
    writeSearchOrder(json, dataset.searchOrder);
    writeFindings(json, dataset.findings);
    json.member("fileFormat", dataset.fileFormat);
    json.member("pattern", dataset.pattern);
    writeCoordSys(json, "dataCoordSys", dataset.dataCoordSys);
    writeCoordSys(json, "gridCoordSys", dataset.gridCoordSys);
    writeArea(json, "coverage", dataset.coverage);
    writeArea(json, "dataExtent", dataset.dataExtent);
    json.member("firstLevel", dataset.firstLevel);
    json.member("lastLevel", dataset.lastLevel);
    writeLevels(json, dataset.levels);
    json.endObject();
}

}  // namespace

void InfoJson::write(std::ostream& out, const InfoReport& report)
{
    // The document's own object is opened by beginDocument, which is why endObject is called below
    // without a beginObject in this method. finish comes last, when everything opened has been
    // closed.
    JsonWriter json(out);
    json.beginDocument("info");
    json.member("recordFile", report.recordFile);
    json.member("module", report.module);
    json.member("database", report.database);
    json.key("datasets");
    json.beginArray();
    for (const InfoReport::Dataset& dataset : report.datasets)
        writeDataset(json, dataset);
    json.endArray();
    json.endObject();
    json.finish();
}

}  // namespace tiles
