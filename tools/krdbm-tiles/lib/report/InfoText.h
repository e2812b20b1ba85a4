#ifndef KRDBM_TILES_INFOTEXT_H
#define KRDBM_TILES_INFOTEXT_H

#include "report/InfoReport.h"

#include <ostream>

namespace tiles {

// `info`: the report as text, a block of fields and a table of levels per
// dataset. Written in pieces, so that each dataset's findings can follow it
// on stderr.
class InfoText {
public:
    // The record file, module and database.
    static void writeHead(std::ostream& out, const InfoReport& report);
    // One dataset: its fields, then its levels with tile (0, 0).
    static void writeDataset(std::ostream& out, const InfoReport::Dataset& dataset);
};

}  // namespace tiles

#endif
