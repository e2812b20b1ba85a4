#include "report/InfoJson.h"
#include "diagnostics/PatternDiagnostics.h"
#include "krCoordSys.h"
#include "lxCoordSys.h"
#include "lxCoverage.h"
#include "lxGridDataset.h"
#include "lxLayout.h"
#include "lxRecordFile.h"
#include "report/JsonWriter.h"
#include "session/DatasetLookup.h"
#include "session/HostGridDataset.h"
#include "session/TileSession.h"

#include <string>
#include <vector>

namespace tiles {

namespace {

// The record's coordinate system and what the module made of it; null
// without one.
void writeCoordSys(JsonWriter& json, const char* name, const lxCoordSys* record, const krCoordSys* coordSys)
{
    json.key(name);
    if (!record) {
        json.null();
        return;
    }
    json.beginObject(true);
    json.member("name", record->getName() ? record->getName() : "");
    json.key("kind");
    if (coordSys)
        json.value(coordSys->isProjected() ? "projected" : "geographic");
    else
        json.null();
    json.endObject();
}

// An area as {"origin": [x, y], "extent": [x, y]}, or null without one.
void writeArea(JsonWriter& json, const char* key, bool present, double originX, double originY, double extentX,
               double extentY)
{
    json.key(key);
    if (!present) {
        json.null();
        return;
    }
    json.beginObject(true);
    json.key("origin");
    json.beginArray();
    json.value(originX);
    json.value(originY);
    json.endArray();
    json.key("extent");
    json.beginArray();
    json.value(extentX);
    json.value(extentY);
    json.endArray();
    json.endObject();
}

void writeCoverage(JsonWriter& json, const lxCoverage* coverage)
{
    if (!coverage) {
        writeArea(json, "coverage", false, 0.0, 0.0, 0.0, 0.0);
        return;
    }
    writeArea(json, "coverage", true, coverage->getOriginX(), coverage->getOriginY(), coverage->getExtentX(),
              coverage->getExtentY());
}

// The directories in the order the module searches them, each as it is
// written in front of a tile's name, and whether it exists.
void writeSearchOrder(JsonWriter& json, const TileSession& session, int index)
{
    json.key("searchOrder");
    json.beginArray();
    for (const DatasetLookup::Directory& directory : DatasetLookup::searchOrder(session, index)) {
        json.beginObject(true);
        json.member("directory", directory.path);
        json.member("exists", directory.exists);
        json.endObject();
    }
    json.endArray();
}

// What the pattern diagnostics found, as on stderr.
void writeFindings(JsonWriter& json, PatternDiagnostics& diagnostics)
{
    std::vector<Finding> findings = diagnostics.findings();
    for (Finding& finding : diagnostics.levelFindings())
        findings.push_back(std::move(finding));
    json.key("findings");
    json.beginArray();
    for (const Finding& finding : findings) {
        json.beginObject(true);
        json.member("field", finding.field);
        json.key("offset");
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
void writeLevels(JsonWriter& json, HostGridDataset& dataset, PatternDiagnostics& diagnostics)
{
    json.key("levels");
    json.beginArray();
    for (int i = 0; i < dataset.getNumLevels(); ++i) {
        const int level = dataset.getFirstLevel() + i;
        int rows = 0;
        int columns = 0;
        dataset.getLevelDimensions(level, &rows, &columns);
        json.beginObject(true);
        json.member("level", level);
        json.member("name", dataset.levelName(level));
        json.member("columns", columns);
        json.member("rows", rows);
        json.member("tiles", DatasetLookup::numTiles(rows, columns));
        const long long shared = diagnostics.sharedNames(level).shared;
        json.key("sharedNames");
        if (shared < 0)
            json.null();
        else
            json.value(static_cast<unsigned long long>(shared));
        json.key("firstTile");
        const DatasetLookup::Tile tile = DatasetLookup::firstTile(dataset, level);
        if (tile.lookedFor) {
            json.beginObject(true);
            json.key("path");
            if (!tile.path.empty())
                json.value(tile.path);
            else
                json.null();
            json.member("found", tile.found);
            json.endObject();
        } else {
            json.null();
        }
        json.endObject();
    }
    json.endArray();
}

void writeDataset(JsonWriter& json, const TileSession& session, int index, PatternDiagnostics& diagnostics)
{
    HostGridDataset& dataset = session.dataset(index);
    const lxGridDataset* record = dataset.record();
    json.beginObject();
    json.member("name", dataset.getDatasetName());
    json.member("title", dataset.getDatasetTitle());
    json.member("configured", dataset.isConfigured());
    json.key("notConfiguredReason");
    if (dataset.isConfigured())
        json.null();
    else
        json.value(dataset.notConfiguredReason());
    json.member("rootPath", dataset.getRootPath());
    json.member("givenRootPath", session.givenRootPath(index));
    json.member("volume", dataset.getVolume());
    json.key("searchDirectories");
    json.beginArray();
    for (int i = 0; i < lxGridDataset::kNumSearchDirectories; ++i) {
        if (record->searchDirectory(i).length() > 0)
            json.value(record->searchDirectory(i).c_str());
    }
    json.endArray();
    writeSearchOrder(json, session, index);
    writeFindings(json, diagnostics);
    json.member("fileFormat", record->fileFormat().c_str());
    json.member("pattern", dataset.getFilenamePattern());
    const lxCoverage* coverage = record->getLayout() ? record->getLayout()->getCoverage() : nullptr;
    writeCoordSys(json, "dataCoordSys", record->getCoordSys(), dataset.getDataCoordSys());
    writeCoordSys(json, "gridCoordSys", coverage ? coverage->getCoordSys() : nullptr, dataset.getGridCoordSys());
    writeCoverage(json, coverage);
    lxDataExtent extent{};
    const bool hasExtent = session.records().getDataExtent(index, &extent);
    writeArea(json, "dataExtent", hasExtent, extent.originX, extent.originY, extent.extentX, extent.extentY);
    json.member("firstLevel", dataset.getFirstLevel());
    json.member("lastLevel", dataset.getLastLevel());
    writeLevels(json, dataset, diagnostics);
    json.endObject();
}

}  // namespace

void InfoJson::write(std::ostream& out, const TileSession& session,
                     const std::vector<std::unique_ptr<PatternDiagnostics>>& diagnostics)
{
    JsonWriter json(out);
    json.beginDocument("info");
    json.member("recordFile", session.recordPath());
    json.member("module", session.modulePath());
    json.member("database", session.databaseName());
    json.key("datasets");
    json.beginArray();
    for (int i = 0; i < session.numDatasets(); ++i)
        writeDataset(json, session, i, *diagnostics.at(static_cast<std::size_t>(i)));
    json.endArray();
    json.endObject();
    json.finish();
}

}  // namespace tiles
