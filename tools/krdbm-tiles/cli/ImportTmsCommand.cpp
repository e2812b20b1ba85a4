#include "ImportTmsCommand.h"
#include "io/ReportFile.h"
#include "TilesError.h"
#include "TmsRecordCheck.h"
#include "lxBoundedFile.h"
#include "tms/TmsImport.h"
#include "tms/TmsTileMap.h"

#include <filesystem>

namespace tiles {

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

int ImportTmsCommand::run(const std::string& documentPath, const std::string& modulePath,
                          const std::string& outputPath, std::ostream& out)
{
    // Looked at before the work, as every report file is.
    const ReportFile output("--output", outputPath, true);
    const std::string text = readDocument(documentPath);
    const TmsTileMap map = TmsTileMap::parse(text, documentPath);
    const TmsImport::Grid grid = TmsImport::grid(map, documentPath);

    const std::filesystem::path folder =
        std::filesystem::absolute(std::filesystem::path(documentPath)).lexically_normal().parent_path();
    std::string name = folder.filename().string();
    if (name.empty())
        name = "tiles";
    // Folders are parted by "/" in the record on every system, as the module
    // reads them (it turns Windows' backslashes into "/").
    const std::string record = TmsImport::recordText(map, grid, folder.generic_string(), name, documentPath);
    TmsRecordCheck::run(record, documentPath, modulePath);
    // The loader takes a relative root path from the record file's folder:
    // the same folder, from where the record is written.
    const std::string written =
        output.toStandardOutput()
            ? record
            : TmsImport::recordText(map, grid, relativeFolder(folder, outputPath), name, documentPath);
    // A failed write to stdout is reported when the program ends.
    output.write(out, [&written](std::ostream& stream) { stream << written; });
    return kExitComplete;
}

}  // namespace tiles
