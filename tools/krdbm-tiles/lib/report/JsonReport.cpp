#include "report/JsonReport.h"
#include "check/CheckReport.h"
#include "report/JsonWriter.h"

namespace tiles {

namespace {

// The level's tiles for which `holds` is true, as runs of consecutive
// columns of one row, in row order: the list grows with the outline of
// the holes, not with their area.
void writeRuns(JsonWriter& json, const char* name, const LevelCheck& level, bool (LevelCheck::*holds)(int, int) const)
{
    json.key(name);
    json.beginArray();
    for (int row = 0; row < level.rows; ++row) {
        for (int column = 0; column < level.columns;) {
            if (!(level.*holds)(column, row)) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < level.columns && (level.*holds)(column, row))
                ++column;
            json.beginObject(true);
            json.member("row", row);
            json.member("column", first);
            json.member("count", column - first);
            json.endObject();
        }
    }
    json.endArray();
}

// The counts every part of the report carries.
template <class Part>
void writeCounts(JsonWriter& json, const Part& part)
{
    json.member("tiles", part.numTiles());
    json.member("found", part.numFound());
    json.member("notAccessible", part.numNotAccessible());
    json.member("missing", part.numMissing());
    json.member("outside", part.numOutside());
    json.member("holes", part.numHoles());
    json.member("orphans", part.numOrphans());
}

void writeLevel(JsonWriter& json, const LevelCheck& level)
{
    json.beginObject();
    json.member("level", level.level);
    json.member("name", level.name);
    json.member("columns", level.columns);
    json.member("rows", level.rows);
    json.member("method", methodName(level.method));
    writeCounts(json, level);
    // null: not counted.
    json.key("sharedNames");
    if (level.sharedNames < 0)
        json.null();
    else
        json.value(level.sharedNames);
    writeRuns(json, "missingRuns", level, &LevelCheck::isMissing);
    writeRuns(json, "notAccessibleRuns", level, &LevelCheck::isNotAccessible);
    json.key("notAccessibleReason");
    if (level.numNotAccessible() > 0)
        json.value(level.notAccessibleReason);
    else
        json.null();
    writeRuns(json, "holeRuns", level, &LevelCheck::isHole);
    writeRuns(json, "orphanRuns", level, &LevelCheck::isOrphan);
    json.endObject();
}

void writeDataExtent(JsonWriter& json, const DatasetCheck& dataset)
{
    json.key("dataExtent");
    if (dataset.dataAreaSource.empty()) {
        json.null();
        return;
    }
    const DataArea& area = dataset.dataArea;
    json.beginObject(true);
    json.key("origin");
    json.beginArray();
    json.value(area.minX());
    json.value(area.minY());
    json.endArray();
    json.key("extent");
    json.beginArray();
    json.value(area.maxX() - area.minX());
    json.value(area.maxY() - area.minY());
    json.endArray();
    json.member("source", dataset.dataAreaSource);
    json.endObject();
}

void writeDataset(JsonWriter& json, const DatasetCheck& dataset)
{
    json.beginObject();
    json.member("name", dataset.name);
    json.member("title", dataset.title);
    writeDataExtent(json, dataset);
    writeCounts(json, dataset);
    json.key("levels");
    json.beginArray();
    for (const LevelCheck& level : dataset.levels)
        writeLevel(json, level);
    json.endArray();
    json.endObject();
}

}  // namespace

void JsonReport::write(std::ostream& out, const CheckReport& report)
{
    JsonWriter json(out);
    json.beginDocument("check");
    json.member("recordFile", report.recordFile);
    json.member("database", report.database);
    json.member("method", methodName(report.method));
    json.member("complete", report.complete());
    writeCounts(json, report);
    json.key("datasets");
    json.beginArray();
    for (const DatasetCheck& dataset : report.datasets)
        writeDataset(json, dataset);
    json.endArray();
    json.endObject();
    json.finish();
}

}  // namespace tiles
