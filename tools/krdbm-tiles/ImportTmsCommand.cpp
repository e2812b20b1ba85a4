/*
 * Loads a tile map resource document into memory, has it parsed and mapped to a grid, and prints
 * the record text built from the two. The parsing code is compiled in only with pugixml; without
 * it run() keeps its signature and throws. Errors leave as exceptions before anything is written
 * to `out`, since the record is printed last.
 */
#include "ImportTmsCommand.h"
#include "TilesError.h"

#ifdef KRDBM_TILES_HAVE_PUGIXML
#include "TmsImport.h"
#include "TmsTileMap.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#endif

namespace tiles {

#ifdef KRDBM_TILES_HAVE_PUGIXML

namespace {

std::string readDocument(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error(path + ": cannot open the file (" + std::strerror(errno) + ")");
    std::ostringstream text;
    text << in.rdbuf();
    // An empty document passes this test: inserting nothing sets failbit on `text`, not badbit on
    // `in`, so it is left to the parser to judge.
    if (in.bad())
        throw Error(path + ": cannot read the file");
    return text.str();
}

}  // namespace

int ImportTmsCommand::run(const std::string& documentPath, std::ostream& out)
{
    const std::string text = readDocument(documentPath);
    const TmsTileMap map = TmsTileMap::parse(text, documentPath);
    const TmsImport::Grid grid = TmsImport::grid(map, documentPath);

    // Made absolute first, because a bare file name has an empty parent path and would give
    // neither a root path nor a name.
    const std::filesystem::path folder =
        std::filesystem::absolute(std::filesystem::path(documentPath)).lexically_normal().parent_path();
    std::string name = folder.filename().string();
    // The root directory has no file name of its own: for "/tilemapresource.xml" the folder is "/"
    // and the name comes out empty.
    if (name.empty())
        name = "tiles";
    // A failed write to stdout is reported when the program ends.
    out << TmsImport::recordText(map, grid, folder.string(), name, documentPath);
    return kExitComplete;
}

#else

int ImportTmsCommand::run(const std::string& documentPath, std::ostream&)
{
    throw Error(documentPath + ": this build of krdbm-tiles reads no XML (it was built without pugixml)");
}

#endif

}  // namespace tiles
