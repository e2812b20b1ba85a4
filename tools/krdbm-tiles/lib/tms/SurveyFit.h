#ifndef KRDBM_TILES_SURVEYFIT_H
#define KRDBM_TILES_SURVEYFIT_H

#include "tms/TmsFileSurvey.h"
#include "tms/TmsImport.h"

#include <string>
#include <vector>

namespace tiles {

// How the grid of one reading of a document meets the tile files that a
// survey of the pyramid found: whether every file is a tile inside the
// grid that meets its data extent, and where the files lie in it. The
// texts name `root` for the survey's folder.
class SurveyFit {
public:
    SurveyFit(const TmsFileSurvey& survey, const std::string& root);

    // Cuts the grid's levels to those from the first to the last folder of
    // tiles; false, with `misfit` saying so, when a folder is no level of
    // the grid. A line for `notes` says when levels were cut.
    bool cutLevels(TmsImport::Grid& grid, std::vector<std::string>& notes, std::string& misfit) const;
    // Whether every file lies inside the grid and meets its data extent;
    // else `misfit` says where the first that does not lies.
    bool fits(const TmsImport::Grid& grid, std::string& misfit) const;
    // The area of the tiles of the finest level that has files.
    TmsImport::Area filesExtent(const TmsImport::Grid& grid) const;

    // Whether the data extent (`area`) holds the whole grid, up to the
    // poles in degrees (a grid of one 360-degree tile reaches beyond them).
    static bool coversGrid(const TmsImport::Grid& grid);
    static bool coversGrid(const TmsImport::Grid& grid, const TmsImport::Area& area);
    // Whether the data extent, in degrees, reaches beyond a pole, where no
    // data can lie.
    static bool beyondPoles(const TmsImport::Grid& grid);

    static std::string numberText(double value);
    static std::string areaText(const TmsImport::Area& area);

private:
    static const TmsImport::Level* levelOf(const TmsImport::Grid& grid, int number);
    // The south row of `row` as the grid counts it.
    static int southRow(const TmsImport::Grid& grid, const TmsImport::Level& level, int row);
    static bool meets(double origin, double span, int index, double low, double high);
    // The area of the tiles that hold `files`, the files of `level`.
    static TmsImport::Area areaOf(const TmsImport::Grid& grid, const TmsImport::Level& level,
                                  const TmsFileSurvey::Level& files);

    const TmsFileSurvey& m_survey;
    std::string m_root;
};

}  // namespace tiles

#endif
