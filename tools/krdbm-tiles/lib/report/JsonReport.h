#ifndef KRDBM_TILES_JSONREPORT_H
#define KRDBM_TILES_JSONREPORT_H

#include <ostream>

namespace tiles {

struct CheckReport;

// The check report for programs: one JSON object with the record file, the
// database, the totals, and per dataset and level the tile counts and the
// missing tiles.
class JsonReport {
public:
    static void write(std::ostream& out, const CheckReport& report);
};

}  // namespace tiles

#endif
