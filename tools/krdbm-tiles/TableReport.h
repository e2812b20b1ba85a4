#ifndef KRDBM_TILES_TABLEREPORT_H
#define KRDBM_TILES_TABLEREPORT_H

#include <ostream>

namespace tiles {

struct CheckReport;

// The check report for a person: per dataset a table of found and missing
// tiles per level, then the missing tiles, then the totals.
class TableReport {
public:
    // Missing tiles listed per level; the rest are counted.
    static const int kMaxListed = 20;

    static void write(std::ostream& out, const CheckReport& report);
};

}  // namespace tiles

#endif
