#include "check/DirectoryListing.h"

#include <dirent.h>
#include <sys/stat.h>

// What the POSIX readers of DirectoryListing share (readdir and Linux's
// getdents64).

namespace tiles {

bool DirectoryListing::searchable(int fd)
{
    // A directory that can be read but not searched gives its names but
    // refuses every status query inside it, even for a name it does not
    // hold: its tiles are asked one by one, so that both methods call them
    // not accessible. Looking up "." in it needs the same search permission.
    struct stat status;
    return fstatat(fd, ".", &status, 0) == 0;
}

char DirectoryListing::kindOfType(unsigned char type)
{
#if defined(DT_UNKNOWN)
    return type == DT_DIR ? kDirectoryKind : type == DT_LNK || type == DT_UNKNOWN ? kLinkKind : kOtherKind;
#else
    // No entry types: every entry is asked about.
    static_cast<void>(type);
    return kLinkKind;
#endif
}

void DirectoryListing::take(const char* name, std::size_t length, char kind)
{
    // "." and "..": no lookup is answered from a listing for them.
    if (answersFor(name, length))
        add(name, length, kind);
}

}  // namespace tiles
