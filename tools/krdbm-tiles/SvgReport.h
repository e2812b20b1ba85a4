#ifndef KRDBM_TILES_SVGREPORT_H
#define KRDBM_TILES_SVGREPORT_H

#include <ostream>

namespace tiles {

struct CheckReport;

// The check report as a picture: per dataset and level a labelled grid with
// one square per tile, present and missing tiles in two colours, column 0
// on the left and row 0 at the bottom (the coverage's south-west corner).
//
// Each tile is one <rect> of class "tile present" or "tile missing" with
// data-dataset, data-level, data-column and data-row attributes.
class SvgReport {
public:
    // More tiles than this are not drawn.
    static const unsigned long long kMaxTiles = 262144;

    static const char* const kPresentColour;
    static const char* const kMissingColour;

    static void write(std::ostream& out, const CheckReport& report);
};

}  // namespace tiles

#endif
