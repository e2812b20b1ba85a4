#include "check/DirectoryScan.h"

// Windows has no DirectoryScan: names there compare without letter case, so
// a listed name is not the one the pattern builds, and the checker builds
// the names instead.

namespace tiles {

DirectoryScan::~DirectoryScan() = default;

DirectoryScan::Status DirectoryScan::open(const char*)
{
    return kFailed;
}

DirectoryScan::Status DirectoryScan::openIn(const DirectoryScan&, const char*)
{
    return kFailed;
}

DirectoryScan::Status DirectoryScan::openAt(int, const char*)
{
    return kFailed;
}

DirectoryScan::Status DirectoryScan::opened(int, bool)
{
    return kFailed;
}

bool DirectoryScan::next(Block& block)
{
    block.entries.clear();
    return false;
}

DirectoryScan::Kind DirectoryScan::kindOf(const char*, int& error) const
{
    error = 0;
    return kUnknown;
}

}  // namespace tiles
