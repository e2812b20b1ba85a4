#include "ImportTmsCommand.h"
#include "GlobalOptions.h"
#include "io/ReportFile.h"
#include "TilesError.h"
#include "lxBoundedFile.h"
#include "tms/TmsImport.h"
#include "tms/TmsTileMap.h"
#include "TmsRecordCheck.h"

#include <CLI/CLI.hpp>

#include <filesystem>

namespace tiles {

CLI::App* ImportTmsCommand::declare(CLI::App& parent)
{
    CLI::App* command = parent.add_subcommand("import-tms", "writes the record file (JSON) of a pyramid from the "
                                                            "tilemapresource.xml another tiler wrote beside it, if "
                                                            "the record loads and the module configures it");
    command->add_option("DOCUMENT", document_, "the tile map resource document (tilemapresource.xml)")->required();
    command
        ->add_option("--output", output_,
                     "write the record into this file, with its root path relative to the file's folder, instead "
                     "of on stdout")
        ->type_name("FILE");
    return command;
}

namespace {

// A tile map resource document is a few kilobytes (one short element per
// level); it is read by the record loader's rules and limit.
const std::size_t kMaxDocumentSize = std::size_t(1) << 20;

std::string readDocument(const std::string& path)
{
    std::string text;
    std::string error;
    if (!lxBoundedFile::read(path, kMaxDocumentSize, "a tile map resource document", text, error))
        throw Error(path + ": " + error);
    return text;
}

// `folder` seen from the folder of the file at `recordPath`; `folder` as it
// is when no relative path leads there (another drive on Windows).
std::string relativeFolder(const std::filesystem::path& folder, const std::string& recordPath)
{
    const std::filesystem::path from =
        std::filesystem::absolute(std::filesystem::path(recordPath)).lexically_normal().parent_path();
    const std::filesystem::path relative = folder.lexically_relative(from);
    return relative.empty() ? folder.generic_string() : relative.generic_string();
}

}  // namespace

int ImportTmsCommand::run(const GlobalOptions& globals, std::ostream& out)
{
    // Looked at before the work, as every report file is.
    const ReportFile output("--output", output_, true);
    const std::string text = readDocument(document_);
    const TmsTileMap map = TmsTileMap::parse(text, document_);
    const TmsImport::Grid grid = TmsImport::grid(map, document_);

    const std::filesystem::path folder =
        std::filesystem::absolute(std::filesystem::path(document_)).lexically_normal().parent_path();
    std::string name = folder.filename().string();
    if (name.empty())
        name = "tiles";
    // Folders are parted by "/" in the record on every system, as the module
    // reads them (it turns Windows' backslashes into "/").
    const std::string record = TmsImport::recordText(map, grid, folder.generic_string(), name, document_);
    TmsRecordCheck::run(record, document_, globals.modulePath);
    // The loader takes a relative root path from the record file's folder:
    // the same folder, from where the record is written.
    const std::string written =
        output.toStandardOutput()
            ? record
            : TmsImport::recordText(map, grid, relativeFolder(folder, output_), name, document_);
    // A failed write to stdout is reported when the program ends.
    output.write(out, [&written](std::ostream& stream) { stream << written; });
    return kExitComplete;
}

}  // namespace tiles
