/*
 * Turns file paths back into tile addresses by asking the module to read each name against the
 * datasets' patterns. For each path, locate goes through the selected datasets, locateIn tries the
 * names that namesFor cuts from the path, and the answer travels as a Location whose rank says how
 * much it tells. run collects one Location per path, in the order of the paths, before it prints
 * anything, so the two lists share their indices. The exit code depends on whether all of them
 * were found.
 */
#include "LocateCommand.h"
#include "CommandOptions.h"
#include "GlobalOptions.h"
#include "krdbmdefs.h"
#include "report/JsonWriter.h"
#include "session/HostGridDataset.h"
#include "session/TileSession.h"
#include "TilesError.h"
#include "zuPrintable.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tiles {

namespace {

// What one path is: a tile of a dataset, or why it is none. `rank` orders
// the answers from several datasets: the most telling one is kept.
struct Location {
    // The order is the rule: locate compares these values with `>`, so a new reason has to be
    // placed by how much it tells. A name outside one dataset's grid, for example, outranks a mere
    // mismatch in another.
    enum Rank { kNothing, kNotConfigured, kNotInvertible, kNoMatch, kOutside, kFound };
    Rank rank = kNothing;
    std::string dataset;  // "" when the answer is about every dataset
    std::string name;
    int level = 0;
    int column = 0;
    int row = 0;
    std::string reason;
};

// Brings a path to the "/" form before it is compared, character by character, with the dataset's
// directories.
std::string slashed(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string tileText(int level, int column, int row)
{
    return "(" + std::to_string(level) + ", " + std::to_string(column) + ", " + std::to_string(row) + ")";
}

// The names `path` may be for the dataset: the rest after each of its
// directories (the path as given, and a relative one from the working
// directory), then the path itself.
std::vector<std::string> namesFor(const HostGridDataset& dataset, const std::string& path)
{
    // The first form is the path as typed; namesFor relies on that position when it adds the whole
    // path at the end.
    std::vector<std::string> forms{slashed(path)};
    std::error_code error;
    const std::filesystem::path given(path);
    if (given.is_relative()) {
        // If the working directory cannot be determined, this form is left out and the path is
        // judged by the form given, without an error.
        const std::filesystem::path absolute = std::filesystem::current_path(error) / given;
        if (!error)
            forms.push_back(slashed(absolute.lexically_normal().string()));
    }
    std::vector<std::string> names;
    for (const std::string& directory : dataset.candidateDirectories()) {
        // An empty directory would match every form and only yield the whole path, which is added
        // below anyway.
        if (directory.empty())
            continue;
        for (const std::string& form : forms) {
            // The form must be longer than the directory, so the name is never empty. With the
            // directory "tiles/", the form "tiles/3/1/2.png" gives the name "3/1/2.png".
            if (form.size() > directory.size() && form.compare(0, directory.size(), directory) == 0)
                names.push_back(form.substr(directory.size()));
        }
    }
    names.push_back(forms.front());
    return names;
}

// Expects a location whose level, column and row were filled in by getTileAddress. The level is
// tested first, so dimensions are asked for only on a level that exists; 8 columns and 4 rows read
// as "columns 0 to 7 and rows 0 to 3".
std::string outsideReason(const HostGridDataset& dataset, const Location& location)
{
    const std::string prefix = "the name of tile " + tileText(location.level, location.column, location.row) +
                               " of dataset " + zuPrintable::text(location.dataset) + ", which is outside its grid: ";
    if (!dataset.levelExists(location.level))
        return prefix + "its levels are " + std::to_string(dataset.getFirstLevel()) + " to " +
               std::to_string(dataset.getLastLevel());
    int rows = 0;
    int columns = 0;
    dataset.getLevelDimensions(location.level, &rows, &columns);
    return prefix + "level " + std::to_string(location.level) + " has columns 0 to " + std::to_string(columns - 1) +
           " and rows 0 to " + std::to_string(rows - 1);
}

// The path read against one dataset.
Location locateIn(HostGridDataset& dataset, const std::string& path)
{
    Location location;
    location.dataset = dataset.getDatasetName();
    const std::string datasetText = "dataset " + zuPrintable::text(location.dataset);
    // An unconfigured dataset and a pattern that cannot be inverted are answered before any name
    // is tried, each with a rank below kNoMatch, so that a dataset that could read the path has
    // the say.
    if (!dataset.isConfigured()) {
        location.rank = Location::kNotConfigured;
        location.reason = datasetText + " is not configured (" + dataset.notConfiguredReason() + ")";
        return location;
    }
    if (!dataset.isFilenamePatternInvertible()) {
        location.rank = Location::kNotInvertible;
        location.reason = "the pattern of " + datasetText + " (" + zuPrintable::text(dataset.getFilenamePattern()) +
                          ") cannot be read back: it has a coordinate token, or no token for the level, the "
                          "column or the row";
        return location;
    }
    // The answer that stands unless one of the names below improves on it.
    location.rank = Location::kNoMatch;
    location.reason = "no name that the pattern of " + datasetText + " (" +
                      zuPrintable::text(dataset.getFilenamePattern()) + ") builds";
    for (const std::string& name : namesFor(dataset, path)) {
        int level = 0;
        int column = 0;
        int row = 0;
        int why = krDBMGridDataset::kAddressNoMatch;
        const int result = dataset.getTileAddress(name.c_str(), &level, &column, &row, &why);
        // A name outside the grid still carries an address worth reporting, so only the other
        // failures are skipped. The search goes on after such a name, because a later one may be a
        // tile inside the grid.
        if (result != KR_SUCCESS && why != krDBMGridDataset::kAddressOutsideGrid)
            continue;
        location.name = name;
        location.level = level;
        location.column = column;
        location.row = row;
        if (result == KR_SUCCESS) {
            location.rank = Location::kFound;
            location.reason.clear();
            return location;
        }
        if (location.rank < Location::kOutside) {
            location.rank = Location::kOutside;
            location.reason = outsideReason(dataset, location);
        }
    }
    if (location.rank == Location::kNoMatch)
        location.name.clear();
    return location;
}

// Keeps the highest ranked answer over the datasets. Since the comparison is strict, the earlier
// dataset wins a tie, and since kNothing is below whatever locateIn returns, the first dataset's
// answer always replaces the initial one. A found tile ends the search.
Location locate(const TileSession& session, const std::vector<int>& datasets, const std::string& path)
{
    Location best;
    for (int index : datasets) {
        Location location = locateIn(session.dataset(index), path);
        if (location.rank > best.rank)
            best = std::move(location);
        if (best.rank == Location::kFound)
            break;
    }
    // With several datasets, the mismatch kept is merely that of the first one to report it, so
    // its name is taken out and the reason speaks of them all. The empty dataset name becomes null
    // in the JSON.
    if (datasets.size() > 1 && best.rank == Location::kNoMatch) {
        best.dataset.clear();
        best.reason = "no name that the pattern of any dataset builds";
    }
    return best;
}

// Needs one location for each path, at the same index.
void writeJson(std::ostream& out, const TileSession& session, const std::vector<std::string>& paths,
               const std::vector<Location>& locations)
{
    JsonWriter json(out);
    json.beginDocument("locate");
    json.member("recordFile", session.recordPath());
    json.key("paths");
    json.beginArray();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const Location& location = locations[i];
        // A name outside the grid has an address too: it is written with "found" false, its level,
        // column and row filled in and a reason. For the lower ranks these members are null, but
        // the keys are still present.
        const bool hasTile = location.rank == Location::kFound || location.rank == Location::kOutside;
        json.beginObject();
        json.member("path", paths[i]);
        json.member("found", location.rank == Location::kFound);
        json.key("dataset");
        location.dataset.empty() ? json.null() : json.value(location.dataset);
        json.key("name");
        hasTile ? json.value(location.name) : json.null();
        json.key("level");
        hasTile ? json.value(location.level) : json.null();
        json.key("column");
        hasTile ? json.value(location.column) : json.null();
        json.key("row");
        hasTile ? json.value(location.row) : json.null();
        json.key("reason");
        location.rank == Location::kFound ? json.null() : json.value(location.reason);
        json.endObject();
    }
    json.endArray();
    json.endObject();
    json.finish();
}

}  // namespace

CLI::App* LocateCommand::declare(CLI::App& parent)
{
    CLI::App* command = parent.add_subcommand("locate", "the tile (dataset, level, column, row) whose file each "
                                                        "path is, or why it is no tile of the record");
    CommandOptions::addRecord(*command, record_);
    CommandOptions::addDataset(*command, dataset_);
    command->add_option("PATH", paths_, "a tile file's path, or its name in the dataset")->required();
    command->add_flag("--json", json_, "print the result as JSON");
    return command;
}

int LocateCommand::run(const GlobalOptions& globals, std::ostream& out)
{
    const TileSession session(record_, globals.modulePath);
    // The selection is made once, before the paths, so a dataset name that does not exist ends the
    // command without output.
    const std::vector<int> datasets = session.select(dataset_);
    std::vector<Location> locations;
    bool all = true;
    for (const std::string& path : paths_) {
        locations.push_back(locate(session, datasets, path));
        all = all && locations.back().rank == Location::kFound;
    }
    if (json_) {
        writeJson(out, session, paths_, locations);
    } else {
        for (std::size_t i = 0; i < paths_.size(); ++i) {
            const Location& location = locations[i];
            out << zuPrintable::text(paths_[i]) << ": ";
            if (location.rank == Location::kFound)
                out << "dataset " << zuPrintable::text(location.dataset) << ", level " << location.level
                    << ", column " << location.column << ", row " << location.row << '\n';
            else
                out << "no tile: " << location.reason << '\n';
        }
    }
    // One path that is not found is enough for kExitMissing, although the others are still printed
    // with their tiles.
    return all ? kExitComplete : kExitMissing;
}

}  // namespace tiles
