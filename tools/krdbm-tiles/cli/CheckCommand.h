#ifndef KRDBM_TILES_CHECKCOMMAND_H
#define KRDBM_TILES_CHECKCOMMAND_H

#include "check/TileChecker.h"
#include "report/CheckPicture.h"
#include "report/TileList.h"

#include <optional>
#include <ostream>
#include <string>

namespace tiles {

class TileSession;

// `check`: resolves every tile of the chosen datasets and levels and
// reports the tiles found and missing per level.
class CheckCommand {
public:
    struct Options {
        std::string dataset;  // empty: every dataset
        std::string levels;   // "A-B" or "A"; empty: every level
        int jobs = 1;
        CheckMethod method = CheckMethod::kList;
        bool json = false;    // the JSON report instead of the table
        // The picture's file ("-": standard output, instead of the table);
        // none: no picture.
        std::optional<std::string> svgPath;
        PictureExtent svgExtent = PictureExtent::data;
        bool strict = false;  // findings make the exit code kExitError
        std::string within;   // "X0,Y0,X1,Y1": the data area; empty: the record's dataExtent
        bool withinLonLat = false;  // `within` in degrees, converted into each grid's units
        // TileList kinds: the tiles listed instead of the report; 0: none.
        unsigned list = 0;
        bool listPaths = false;  // the paths alone
        bool listNul = false;    // the paths alone, each ended by a NUL
        bool allStrays = false;  // every name counts as a stray, not only the file format's
    };

    // kExitComplete when every tile was found, kExitMissing otherwise;
    // kExitError after the report when `strict` and the pattern diagnostics
    // found anything (they are written to stderr before the check); throws
    // Error when the check cannot be made.
    static int run(const TileSession& session, const Options& options, std::ostream& out);
};

}  // namespace tiles

#endif
