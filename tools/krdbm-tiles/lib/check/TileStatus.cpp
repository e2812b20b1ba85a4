#include "check/TileStatus.h"
#include "krdbmpathroot.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tiles {

bool TileStatus::isPermissionError(int error)
{
    return error == EACCES || error == EPERM;
}

TileState TileStatus::query(const char* path, std::string& reason)
{
    struct stat status;
#if defined(_WIN32)
    // As the module asks: Windows' stat refuses a path that ends with a
    // separator, so those go first (not the one of a root such as "C:/").
    const std::string trimmed(path, krDBMPathRoot::withoutTrailingSeparators(path, std::strlen(path)));
    const int result = stat(trimmed.c_str(), &status);
#else
    const int result = stat(path, &status);
#endif
    if (result == 0)
        return TileState::kFound;
    const int error = errno;
    if (!isPermissionError(error))
        return TileState::kMissing;
    reason = std::strerror(error);
    return TileState::kNotAccessible;
}

}  // namespace tiles
