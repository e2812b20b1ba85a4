/*
 * Prints a text report of an open session: a head with the record file, module and database, then
 * one section per dataset ending in a table of its levels. Each section combines two sources, the
 * record as it was written and the dataset as the module configured it, so differences between
 * them show up. Single values go through writeField(), which aligns them and makes them printable.
 * After the report, run() goes over the datasets again to name the unconfigured ones and settle
 * the exit code.
 */
#include "InfoCommand.h"
#include "Console.h"
#include "HostGridDataset.h"
#include "TextTable.h"
#include "TileSession.h"
#include "TilesError.h"
#include "krCoordSys.h"
#include "lxCoordSys.h"
#include "lxCoverage.h"
#include "lxGridDataset.h"
#include "lxLayout.h"
#include "zuPrintable.h"

#include <sstream>
#include <string>

namespace tiles {

namespace {

std::string orNone(const std::string& text)
{
    return text.empty() ? "(none)" : text;
}

// Default stream formatting gives up to six significant digits without trailing zeros: 0.5 prints
// as "0.5", where std::to_string would give "0.500000".
std::string number(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// The record's coordinate system name and what the module made of it.
std::string coordSysText(const lxCoordSys* record, const krCoordSys* coordSys)
{
    if (!record)
        return "(none)";
    std::string text = record->getName() ? record->getName() : "";
    // Without a coordinate system from the module the record's name stands alone, which tells a
    // name that was not resolved from a record that has none.
    if (coordSys)
        text += coordSys->isProjected() ? ", projected" : ", geographic";
    return text;
}

// Values start in column 18, after an indent of 2 and a label padded to 16. A label may have at
// most 16 characters: a longer one would wrap the unsigned subtraction and make the std::string
// constructor throw.
void writeField(std::ostream& out, const char* label, const std::string& value)
{
    out << "  " << label << std::string(16 - std::string(label).size(), ' ') << zuPrintable::text(value) << '\n';
}

void writeLevels(std::ostream& out, const HostGridDataset& dataset)
{
    TextTable table({{"level", true}, {"name", false}, {"columns", true}, {"rows", true}, {"tiles", true}});
    for (int i = 0; i < dataset.getNumLevels(); ++i) {
        // Levels are numbered from the dataset's first one, not from 0: a first level of 3 and 4
        // levels give 3 to 6.
        const int level = dataset.getFirstLevel() + i;
        int rows = 0;
        int columns = 0;
        dataset.getLevelDimensions(level, &rows, &columns);
        // The product is taken in long long because it can exceed int: 65536 rows by 65536 columns
        // are 4294967296 tiles.
        table.addRow({std::to_string(level), dataset.levelName(level), std::to_string(columns), std::to_string(rows),
                      std::to_string(static_cast<long long>(rows) * columns)});
    }
    table.write(out, "    ");
}

void writeDataset(std::ostream& out, const TileSession& session, int index)
{
    const HostGridDataset& dataset = session.dataset(index);
    const lxGridDataset* record = dataset.record();
    out << "\ndataset " << zuPrintable::text(dataset.getDatasetName());
    if (*dataset.getDatasetTitle())
        out << ": " << zuPrintable::text(dataset.getDatasetTitle());
    out << '\n';
    writeField(out, "configured",
               dataset.isConfigured() ? "yes" : std::string("no (") + dataset.notConfiguredReason() + ")");
    writeField(out, "root path", orNone(dataset.getRootPath()));
    // The path as given is shown only when it differs from the one in use, indented by the spaces
    // in its label.
    if (session.givenRootPath(index) != dataset.getRootPath())
        writeField(out, "  as given", session.givenRootPath(index));
    writeField(out, "volume", orNone(dataset.getVolume()));
    for (int i = 0; i < lxGridDataset::kNumSearchDirectories; ++i) {
        if (record->searchDirectory(i).length() > 0)
            writeField(out, ("search dir " + std::to_string(i + 1)).c_str(), record->searchDirectory(i).c_str());
    }
    writeField(out, "file format", orNone(record->fileFormat().c_str()));
    writeField(out, "pattern", dataset.getFilenamePattern());
    // Both the layout and its coverage may be absent; the grid coordinate system then reads
    // "(none)" and the coverage line is left out.
    const lxCoverage* coverage = record->getLayout() ? record->getLayout()->getCoverage() : nullptr;
    writeField(out, "data coord sys", coordSysText(record->getCoordSys(), dataset.getDataCoordSys()));
    writeField(out, "grid coord sys",
               coordSysText(coverage ? coverage->getCoordSys() : nullptr, dataset.getGridCoordSys()));
    if (coverage)
        writeField(out, "coverage", "origin (" + number(coverage->getOriginX()) + ", " +
                                        number(coverage->getOriginY()) + "), extent (" +
                                        number(coverage->getExtentX()) + ", " + number(coverage->getExtentY()) + ")");
    writeField(out, "levels", std::to_string(dataset.getFirstLevel()) + " to " + std::to_string(dataset.getLastLevel()) +
                                  " (" + std::to_string(dataset.getNumLevels()) + ")");
    writeLevels(out, dataset);
}

}  // namespace

int InfoCommand::run(const TileSession& session, std::ostream& out)
{
    out << "record file     " << zuPrintable::text(session.recordPath()) << '\n';
    out << "module          " << zuPrintable::text(session.modulePath()) << '\n';
    out << "database        " << zuPrintable::text(session.databaseName()) << " (" << session.numDatasets()
        << (session.numDatasets() == 1 ? " dataset)" : " datasets)") << '\n';
    int code = kExitComplete;
    for (int i = 0; i < session.numDatasets(); ++i)
        writeDataset(out, session, i);
    // A second pass, so that no message is issued between two sections of the report.
    for (int i = 0; i < session.numDatasets(); ++i) {
        const HostGridDataset& dataset = session.dataset(i);
        if (dataset.isConfigured())
            continue;
        Console::message(std::string("dataset ") + dataset.getDatasetName() + " is not configured (" +
                         dataset.notConfiguredReason() + ")");
        code = kExitError;
    }
    return code;
}

}  // namespace tiles
