#ifndef KRDBM_TILES_CHECKCOMMAND_H
#define KRDBM_TILES_CHECKCOMMAND_H

#include "check/CheckMethod.h"
#include "check/CheckPlan.h"
#include "Command.h"
#include "report/CheckPicture.h"
#include "report/TileList.h"

#include <optional>
#include <string>

namespace tiles {

class ReportFile;

// `check`: resolves every tile of the chosen datasets and levels and
// reports the tiles found and missing per level. Its run is the engine's
// steps in turn: plan (CheckPlan), run (TileChecker), analyse
// (PyramidAnalysis), write (a report, list or picture).
class CheckCommand : public Command {
public:
    struct Options {
        CheckPlan::Request plan;  // --dataset, --levels, --within, --within-lonlat
        int jobs = 1;
        CheckMethod method = CheckMethod::kList;
        bool json = false;    // the JSON report instead of the table
        // The picture's file ("-": standard output, instead of the table);
        // none: no picture.
        std::optional<std::string> svgPath;
        PictureExtent svgExtent = PictureExtent::data;
        bool strict = false;  // findings make the exit code kExitError
        // TileList kinds: the tiles listed instead of the report; 0: none.
        unsigned list = 0;
        bool listPaths = false;  // the paths alone
        bool listNul = false;    // the paths alone, each ended by a NUL
        bool allStrays = false;  // every name counts as a stray, not only the file format's
    };

    CLI::App* declare(CLI::App& parent) override;

    // kExitComplete when every tile was found, kExitMissing otherwise;
    // kExitError after the report when --strict and the pattern diagnostics
    // found anything (they are written to stderr before the check); throws
    // Error when the check cannot be made.
    int run(const GlobalOptions& globals, std::ostream& out) override;

private:
    void write(std::ostream& out, const CheckPlan& plan, TileList::Form form, const ReportFile* svg) const;

    std::string record_;
    Options options_;
};

}  // namespace tiles

#endif
