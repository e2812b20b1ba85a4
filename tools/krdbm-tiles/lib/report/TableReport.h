#ifndef KRDBM_TILES_TABLEREPORT_H
#define KRDBM_TILES_TABLEREPORT_H

#include <cstddef>
#include <ostream>

namespace tiles {

struct CheckReport;

// The check report for a person: per dataset its data extent, a table of
// found, missing, hole and orphan tiles (and those outside the data) and
// strays per level, then the missing tiles, the holes, the orphans and the
// first strays, the hint when the record and the files disagree, then the
// totals.
class TableReport {
public:
    // Tiles listed per level and list; the rest are counted.
    static const int kMaxListed = 20;
    // Strays listed per level; the rest are counted.
    static const std::size_t kMaxStraysListed = 5;

    static void write(std::ostream& out, const CheckReport& report);
};

}  // namespace tiles

#endif
