#ifndef KRDBM_TILES_NEARESTNAME_H
#define KRDBM_TILES_NEARESTNAME_H

#include <string>
#include <vector>

namespace tiles {

// The name a mistyped one most likely means, for "did you mean" hints: the
// same name in other letter case, a name one (two, for longer names) edits
// away, or one that begins the other ("COLUMN" for "COL"). Letter case is
// ignored throughout.
class NearestName {
public:
    // The index in `names` of the nearest name to `wanted`, or -1 for none.
    static int among(const std::string& wanted, const std::vector<std::string>& names);

    // Edits (insert, delete, replace, swap two neighbours) from a to b.
    static std::size_t distance(const std::string& a, const std::string& b);
};

}  // namespace tiles

#endif
