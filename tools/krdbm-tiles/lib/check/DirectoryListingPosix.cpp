/*
 * Adds one directory's names to the listing through a readdir stream, leaving kListed for read()
 * to set after a full pass.
 */
#include "check/DirectoryListing.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>

// The POSIX reader of DirectoryListing: readdir, for the systems without
// Linux's getdents64.

namespace tiles {

bool DirectoryListing::readEntries(const std::string& directory)
{
    DIR* stream = opendir(directory.empty() ? "." : directory.c_str());
    if (!stream) {
        // Other errors leave the status kUnlistable.
        if (errno == ENOENT)
            m_status = kAbsent;
        return false;
    }
    if (!searchable(dirfd(stream))) {
        closedir(stream);
        return false;
    }
    for (;;) {
        // readdir returns null both at the end and on failure; only a failure sets errno.
        errno = 0;
        const dirent* entry = readdir(stream);
        if (!entry)
            break;
#if defined(DT_UNKNOWN)
        take(entry->d_name, std::strlen(entry->d_name), kindOfType(entry->d_type));
#else
        take(entry->d_name, std::strlen(entry->d_name), kindOfType(0));
#endif
    }
    // Saved first, as closedir may change errno.
    const int error = errno;
    closedir(stream);
    // A partial listing would report unread names as missing.
    if (error != 0) {
        *this = DirectoryListing();
        return false;
    }
    return true;
}

}  // namespace tiles
