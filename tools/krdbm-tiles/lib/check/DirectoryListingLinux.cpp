#include "check/DirectoryListing.h"
#include "check/LinuxDirectoryRecords.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// The Linux reader of DirectoryListing: the kernel's records read in large
// blocks straight into a buffer (getdents64), no library call per name.

namespace tiles {

bool DirectoryListing::readEntries(const std::string& directory)
{
    const int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            m_status = kAbsent;
        return false;
    }
    if (!searchable(fd)) {
        close(fd);
        return false;
    }
    alignas(8) char block[65536];
    for (;;) {
        const ssize_t got = getdents64(fd, block, sizeof block);
        if (got <= 0) {
            close(fd);
            if (got == 0)
                return true;
            *this = DirectoryListing();
            return false;
        }
        forEachDirectoryRecord(block, static_cast<std::size_t>(got),
                               [this](const char* name, std::size_t length, unsigned char type, bool) {
                                   take(name, length, kindOfType(type));
                               });
    }
}

}  // namespace tiles
