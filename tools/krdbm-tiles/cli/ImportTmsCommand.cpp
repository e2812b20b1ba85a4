#include "ImportTmsCommand.h"
#include "GlobalOptions.h"
#include "io/ReportFile.h"
#include "TilesError.h"
#include "io/Console.h"
#include "lxBoundedFile.h"
#include "tms/TmsFileSurvey.h"
#include "tms/TmsImport.h"
#include "tms/TmsInterpretation.h"
#include "tms/TmsTileMap.h"
#include "TmsRecordCheck.h"

#include <CLI/CLI.hpp>

#include <filesystem>

namespace tiles {

CLI::App* ImportTmsCommand::declare(CLI::App& parent)
{
    CLI::App* command = parent.add_subcommand("import-tms", "writes the record file (JSON) of a pyramid from the "
                                                            "tilemapresource.xml another tiler wrote beside it, "
                                                            "checked against its files, if the record loads and the "
                                                            "module configures it");
    command->add_option("DOCUMENT", document_, "the tile map resource document (tilemapresource.xml)")->required();
    command
        ->add_option("--output", output_,
                     "write the record into this file, with its root path relative to the file's folder, instead "
                     "of on stdout")
        ->type_name("FILE");
    command->add_option("--root", root_, "the folder of the level folders, if not the document's")->type_name("DIR");
    command->add_flag("--trust-document", trustDocument_,
                      "map the document as it is, without reading the files to check its claims");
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
    const std::string& documentPath = document_;
    // Looked at before the work, as every report file is.
    const ReportFile output("--output", output_, true);
    const std::string text = readDocument(documentPath);
    const TmsTileMap document = TmsTileMap::parse(text, documentPath);

    std::filesystem::path root =
        std::filesystem::absolute(std::filesystem::path(root_.empty() ? documentPath : root_))
            .lexically_normal();
    if (root_.empty() || !root.has_filename())
        root = root.parent_path();
    // The root as the user named it, in the messages.
    const std::string rootText = root_.empty()
                                     ? std::filesystem::path(documentPath).parent_path().string()
                                     : root_;
    TmsInterpretation::Result reading;
    std::vector<std::string> tileNames;
    if (trustDocument_) {
        reading.map = document;
        reading.grid = TmsImport::grid(document, documentPath);
    } else {
        const TmsFileSurvey survey = TmsFileSurvey::read(root.string(), document.extension);
        reading = TmsInterpretation::choose(document, survey, rootText.empty() ? "." : rootText, documentPath);
        for (const TmsFileSurvey::Level& level : survey.levels())
            tileNames.insert(tileNames.end(), level.sampleNames.begin(), level.sampleNames.end());
    }

    std::string name = root.filename().string();
    if (name.empty())
        name = "tiles";
    // Folders are parted by "/" in the record on every system, as the module
    // reads them (it turns Windows' backslashes into "/").
    const std::string record =
        TmsImport::recordText(reading.map, reading.grid, root.generic_string(), name, documentPath);
    TmsRecordCheck::run(record, documentPath, globals.modulePath, tileNames);
    for (const std::string& line : reading.overrides)
        Console::message(documentPath + ": " + line);
    // The loader takes a relative root path from the record file's folder:
    // the same folder, from where the record is written.
    const std::string written =
        output.toStandardOutput()
            ? record
            : TmsImport::recordText(reading.map, reading.grid, relativeFolder(root, output_), name,
                                    documentPath);
    // A failed write to stdout is reported when the program ends.
    output.write(out, [&written](std::ostream& stream) { stream << written; });
    return kExitComplete;
}

}  // namespace tiles
