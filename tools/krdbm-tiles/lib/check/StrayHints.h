#ifndef KRDBM_TILES_STRAYHINTS_H
#define KRDBM_TILES_STRAYHINTS_H

#include "check/StrayHint.h"

#include <optional>
#include <string>
#include <vector>

namespace tiles {

class HostGridDataset;
struct DatasetCheck;

// Tells why a level finds nothing, or fewer tiles than strays, where a
// mistake in the record is the cause: each change of a table of the
// record's usual mistakes (the file format's letter case, the padding of
// the level names or numbers, the row direction, the first level's
// number, a base resolution of twice or half the tiles) is made on a copy
// of the record (AlteredRecord), and a sample of the strays is read back
// under it (getTileAddress). A change fits when most of the sample are
// then names of tiles the check looks at (within the data area); the one
// under which the most are is the hint. Nothing is guessed from the names
// alone.
//
// The sample is at most kSampled strays of those levels; where they kept
// none (nothing counted, as with --method stat, or nothing in the
// directories read), the files of the dataset's own directory down to the
// depth of the level's names, at most kWalked entries looked at, whose
// names are not those of tiles the check looks at.
class StrayHints {
public:
    static const int kSampled = 32;
    static const int kWalked = 4096;

    // The hint for a checked dataset, or none when every level found at
    // least as many tiles as strays (or had nothing to find), or when no
    // stray is there to read back (a level not built yet). `anyName`:
    // every file counts as a stray, not only those of the level's file
    // format (check --strays all).
    static std::optional<StrayHint> of(const HostGridDataset& dataset, const DatasetCheck& check, bool anyName);

    // The names (relative to a candidate directory of `dataset`) that most
    // fit a change of the table; `hint.levels` as given. For the tests.
    static StrayHint explain(const HostGridDataset& dataset, const DatasetCheck& check,
                             const std::vector<std::string>& names, std::vector<int> levels);

    // The hint in words, as the text report's line (without indentation).
    static std::string text(const StrayHint& hint);
};

}  // namespace tiles

#endif
