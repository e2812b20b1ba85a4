/*
 * Writes the result of a check as one JSON document, from the report down through datasets to
 * levels. The same counts appear at all three depths, so a reader can take the totals without
 * adding up levels. Tiles are listed as runs and not one by one, and stray paths up to a limit.
 * The method asked for is handed down from the report to the levels, because the reason why strays
 * were not counted is worked out from it together with the level. What was not counted or does not
 * apply is written as null.
 */
#include "report/JsonReport.h"
#include "check/CheckReport.h"
#include "check/StrayHints.h"
#include "report/JsonWriter.h"
#include "report/TableReport.h"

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
        // The loop head has no step: the body moves `column` on, by one past a tile that does not
        // hold or to the end of a run. In a row of six where columns 0, 1 and 4 hold, it writes
        // column 0 with count 2 and column 4 with count 1.
        for (int column = 0; column < level.columns;) {
            if (!(level.*holds)(column, row)) {
                ++column;
                continue;
            }
            const int first = column;
            // The bound must be tested first, so that `holds` is not asked about a column past the
            // row. It also ends a run at the row's end: two full rows give two runs.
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
    // Part is a level, a dataset or the whole report. They need no common base, just these method
    // names, and a count added here appears at all three depths.
    json.member("tiles", part.numTiles());
    json.member("found", part.numFound());
    json.member("notAccessible", part.numNotAccessible());
    json.member("missing", part.numMissing());
    json.member("outside", part.numOutside());
    json.member("holes", part.numHoles());
    json.member("orphans", part.numOrphans());
}

// The strays of a part, null where none of its levels counted them.
void writeStrayCount(JsonWriter& json, TileCount strays, bool counted)
{
    json.key("strays");
    if (counted)
        json.value(strays);
    else
        json.null();
}

void writeStrays(JsonWriter& json, const LevelCheck& level, CheckMethod asked)
{
    writeStrayCount(json, level.numStrays, level.straysCounted);
    json.key("strayPaths");
    json.beginArray();
    // The list stops at the limit the text table uses, while "strays" above gives the full number,
    // so the array can be shorter than the count.
    for (std::size_t i = 0; i < level.strays.size() && i < TableReport::kMaxStraysListed; ++i)
        json.value(level.strays[i].path);
    json.endArray();
    json.key("straysNotCounted");
    // A null pointer means there is no reason to give. The pointer is tested before it is handed
    // to the writer as text.
    if (const char* reason = straysNotCountedReason(level, asked))
        json.value(reason);
    else
        json.null();
}

void writeHint(JsonWriter& json, const DatasetCheck& dataset)
{
    json.key("hint");
    if (!dataset.hint) {
        json.null();
        return;
    }
    const StrayHint& hint = *dataset.hint;
    json.beginObject();
    json.key("levels");
    json.beginArray();
    for (int level : hint.levels)
        json.value(level);
    json.endArray();
    json.key("cause");
    if (hint.cause.empty())
        json.null();
    else
        json.value(hint.cause);
    json.key("change");
    // Tests the cause, not the change: a hint without a cause gives null for both, so a change
    // never appears without the cause it answers.
    if (hint.cause.empty())
        json.null();
    else
        json.value(hint.change);
    json.member("sampled", hint.sampled);
    json.member("fitting", hint.fitting);
    json.member("readBack", hint.readBack);
    json.member("text", StrayHints::text(hint));
    json.endObject();
}

void writeLevel(JsonWriter& json, const LevelCheck& level, CheckMethod asked)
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
    // A negative number means not counted and becomes null; 0 is a real count.
    if (level.sharedNames < 0)
        json.null();
    else
        json.value(level.sharedNames);
    writeRuns(json, "missingRuns", level, &LevelCheck::isMissing);
    writeRuns(json, "notAccessibleRuns", level, &LevelCheck::isNotAccessible);
    json.key("notAccessibleReason");
    // The reason is written only when some tile of the level was not accessible; otherwise the
    // member is null, whatever the field holds.
    if (level.numNotAccessible() > 0)
        json.value(level.notAccessibleReason);
    else
        json.null();
    writeRuns(json, "holeRuns", level, &LevelCheck::isHole);
    writeRuns(json, "orphanRuns", level, &LevelCheck::isOrphan);
    writeStrays(json, level, asked);
    json.endObject();
}

void writeDataExtent(JsonWriter& json, const DatasetCheck& dataset)
{
    json.key("dataExtent");
    // An empty source is the sign that the check had no data area, so `dataArea` is not read in
    // that case.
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
    // The area is kept as its corners and written as origin and size: x from 10 to 25 gives origin
    // 10 and extent 15.
    json.value(area.maxX() - area.minX());
    json.value(area.maxY() - area.minY());
    json.endArray();
    json.member("source", dataset.dataAreaSource);
    json.endObject();
}

// `asked` is the method of the whole check. A level also has a method of its own, which writeLevel
// reports, and the two need not be the same.
void writeDataset(JsonWriter& json, const DatasetCheck& dataset, CheckMethod asked)
{
    json.beginObject();
    json.member("name", dataset.name);
    json.member("title", dataset.title);
    writeDataExtent(json, dataset);
    writeCounts(json, dataset);
    writeStrayCount(json, dataset.numStrays(), dataset.anyStraysCounted());
    writeHint(json, dataset);
    json.key("levels");
    json.beginArray();
    for (const LevelCheck& level : dataset.levels)
        writeLevel(json, level, asked);
    json.endArray();
    json.endObject();
}

}  // namespace

void JsonReport::write(std::ostream& out, const CheckReport& report)
{
    JsonWriter json(out);
    // Opens the document's object as well, which the last endObject below closes before finish.
    json.beginDocument("check");
    json.member("recordFile", report.recordFile);
    json.member("database", report.database);
    json.member("method", methodName(report.method));
    json.member("complete", report.complete());
    writeCounts(json, report);
    writeStrayCount(json, report.numStrays(), report.anyStraysCounted());
    json.member("strayKinds", report.straysOfAnyName ? "all" : "fileFormat");
    json.key("datasets");
    json.beginArray();
    for (const DatasetCheck& dataset : report.datasets)
        writeDataset(json, dataset, report.method);
    json.endArray();
    json.endObject();
    json.finish();
}

}  // namespace tiles
