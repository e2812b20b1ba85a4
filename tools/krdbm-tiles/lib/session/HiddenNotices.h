#ifndef KRDBM_TILES_HIDDENNOTICES_H
#define KRDBM_TILES_HIDDENNOTICES_H

#include <string>

namespace tiles {

// The module's notices that -q hides: -q shows none, and counts those it
// hides, so that a message that would send the user to the notices says
// they were hidden, and the check's last line says how many.
class HiddenNotices {
public:
    static void setHiding(bool hiding);
    static bool hiding();
    // One notice hidden; callable from any thread.
    static void add();
    static long long count();

    // Where a failure's notices are: "see the notices above", or "its
    // notices were hidden by -q" when some were hidden.
    static std::string whereShown();
};

}  // namespace tiles

#endif
