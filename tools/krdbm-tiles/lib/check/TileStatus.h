#ifndef KRDBM_TILES_TILESTATUS_H
#define KRDBM_TILES_TILESTATUS_H

#include <string>

namespace tiles {

// What one path, or one tile over all of its candidate paths, came to.
enum class TileState {
    kMissing,
    kFound,
    // The status query or the listing was refused for lack of permission.
    kNotAccessible
};

// The platform's file status query, as the module makes it: any existing
// entry counts, a symbolic link is followed.
class TileStatus {
public:
    // kFound, kMissing, or kNotAccessible with strerror's text in `reason`.
    static TileState query(const char* path, std::string& reason);
    // Whether `error` (an errno value) means a lack of permission.
    static bool isPermissionError(int error);
};

}  // namespace tiles

#endif
