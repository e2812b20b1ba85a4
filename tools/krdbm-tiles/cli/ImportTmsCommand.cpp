#include "ImportTmsCommand.h"
#include "io/ReportFile.h"
#include "TilesError.h"

#ifdef KRDBM_TILES_HAVE_PUGIXML
#include "io/Console.h"
#include "lxBoundedFile.h"
#include "tms/TmsFileSurvey.h"
#include "tms/TmsImport.h"
#include "tms/TmsInterpretation.h"
#include "tms/TmsTileMap.h"
#include "TmsRecordCheck.h"

#include <filesystem>
#endif

namespace tiles {

#ifdef KRDBM_TILES_HAVE_PUGIXML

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
    return relative.empty() ? folder.string() : relative.generic_string();
}

}  // namespace

int ImportTmsCommand::run(const Options& options, std::ostream& out)
{
    const std::string& documentPath = options.documentPath;
    // Looked at before the work, as every report file is.
    const ReportFile output("--output", options.outputPath, true);
    const std::string text = readDocument(documentPath);
    const TmsTileMap document = TmsTileMap::parse(text, documentPath);

    std::filesystem::path root =
        std::filesystem::absolute(std::filesystem::path(options.rootPath.empty() ? documentPath : options.rootPath))
            .lexically_normal();
    if (options.rootPath.empty() || !root.has_filename())
        root = root.parent_path();
    // The root as the user named it, in the messages.
    const std::string rootText = options.rootPath.empty()
                                     ? std::filesystem::path(documentPath).parent_path().string()
                                     : options.rootPath;
    TmsInterpretation::Result reading;
    std::vector<std::string> tileNames;
    if (options.trustDocument) {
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
    const std::string record = TmsImport::recordText(reading.map, reading.grid, root.string(), name, documentPath);
    TmsRecordCheck::run(record, documentPath, options.modulePath, tileNames);
    for (const std::string& line : reading.overrides)
        Console::message(documentPath + ": " + line);
    // The loader takes a relative root path from the record file's folder:
    // the same folder, from where the record is written.
    const std::string written =
        output.toStandardOutput()
            ? record
            : TmsImport::recordText(reading.map, reading.grid, relativeFolder(root, options.outputPath), name,
                                    documentPath);
    // A failed write to stdout is reported when the program ends.
    output.write(out, [&written](std::ostream& stream) { stream << written; });
    return kExitComplete;
}

#else

int ImportTmsCommand::run(const Options& options, std::ostream&)
{
    throw Error(options.documentPath + ": this build of krdbm-tiles reads no XML (it was built without pugixml)");
}

#endif

}  // namespace tiles
