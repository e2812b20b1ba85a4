#include "check/DirectoryListing.h"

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
    // Each record is its 8-byte inode and offset, its 2-byte length, its
    // type byte and its name.
    const std::size_t kNameOffset = 19;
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
        for (std::size_t at = 0; at + kNameOffset < static_cast<std::size_t>(got);) {
            unsigned short recordLength;
            std::memcpy(&recordLength, block + at + 16, sizeof recordLength);
            if (recordLength <= kNameOffset || at + recordLength > static_cast<std::size_t>(got))
                break;
            const char* name = block + at + kNameOffset;
            take(name, strnlen(name, recordLength - kNameOffset),
                 kindOfType(static_cast<unsigned char>(block[at + 18])));
            at += recordLength;
        }
    }
}

}  // namespace tiles
