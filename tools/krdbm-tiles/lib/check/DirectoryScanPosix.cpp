#include "check/DirectoryScan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

// The POSIX reader of DirectoryScan: getdents64 on Linux, readdir on the
// other systems.

namespace tiles {

namespace {

const std::size_t kBlockSize = 65536;

DirectoryScan::Kind kindOfMode(mode_t mode)
{
    return S_ISREG(mode) ? DirectoryScan::kRegular : S_ISDIR(mode) ? DirectoryScan::kDirectory : DirectoryScan::kOther;
}

DirectoryScan::Status statusOfError(int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return DirectoryScan::kAbsent;
    return error == EACCES || error == EPERM ? DirectoryScan::kRefused : DirectoryScan::kFailed;
}

}  // namespace

DirectoryScan::~DirectoryScan()
{
#if !defined(__linux__)
    if (m_stream) {
        closedir(static_cast<DIR*>(m_stream));
        return;
    }
#endif
    if (m_fd >= 0)
        close(m_fd);
}

DirectoryScan::Status DirectoryScan::open(const char* path)
{
    return openAt(AT_FDCWD, *path ? path : ".");
}

DirectoryScan::Status DirectoryScan::openIn(const DirectoryScan& parent, const char* name)
{
    return openAt(parent.m_fd, name);
}

DirectoryScan::Status DirectoryScan::openAt(int at, const char* path)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    // A directory that can be read but not searched gives its names but
    // refuses every query inside it: as refused as one that cannot be read.
    // Opened by its "." the system searches it on the way, in the same
    // request; a path too long for that is opened, then searched.
    std::string inside(path);
    if (!inside.empty() && inside.back() != '/')
        inside += '/';
    inside += '.';
    const int fd = openat(at, inside.c_str(), flags);
    if (fd >= 0 || errno != ENAMETOOLONG)
        return opened(fd, true);
    return opened(openat(at, path, flags), false);
}

DirectoryScan::Status DirectoryScan::opened(int fd, bool searched)
{
    if (fd < 0)
        return statusOfError(errno);
    m_fd = fd;
    struct stat status;
    if (!searched && fstatat(fd, ".", &status, 0) != 0)
        return statusOfError(errno);
#if !defined(__linux__)
    DIR* stream = fdopendir(fd);
    if (!stream)
        return statusOfError(errno);
    m_stream = stream;
#endif
    return kOpen;
}

bool DirectoryScan::next(Block& block)
{
#if defined(__linux__)
    block.size = 0;
#else
    block.entries.clear();
#endif
    if (m_failed || m_fd < 0)
        return false;
    if (!block.text) {
        block.text.reset(new char[kBlockSize]);
        block.capacity = kBlockSize;
    }
    char* text = block.text.get();
#if defined(__linux__)
    // The records are walked where their names are taken (forEachEntry).
    const ssize_t got = getdents64(m_fd, text, block.capacity);
    if (got <= 0) {
        m_failed = got < 0;
        return false;
    }
    block.size = static_cast<std::size_t>(got);
    block.typesUnknown = m_typesUnknown;
    return true;
#else
    // readdir's entries are its own until the next call: the names are
    // copied into the block's text, as many as fit.
    DIR* stream = static_cast<DIR*>(m_stream);
    std::size_t used = 0;
    for (;;) {
        const long place = telldir(stream);
        errno = 0;
        const dirent* entry = readdir(stream);
        if (!entry) {
            m_failed = errno != 0;
            break;
        }
        const std::size_t length = std::strlen(entry->d_name);
        if (length == 0 || isDotName(entry->d_name, length))
            continue;
        if (used + length + 1 > block.capacity) {
            // Read again into the next block.
            seekdir(stream, place);
            break;
        }
        std::memcpy(text + used, entry->d_name, length + 1);
#if defined(DT_UNKNOWN)
        const Kind kind = kindOfType(entry->d_type, m_typesUnknown);
#else
        const Kind kind = kindOfType(0, m_typesUnknown);
#endif
        block.entries.push_back({text + used, length, kind});
        used += length + 1;
    }
    return !block.entries.empty();
#endif
}

DirectoryScan::Kind DirectoryScan::kindOf(const char* name, int& error) const
{
    struct stat status;
    if (fstatat(m_fd, name, &status, 0) != 0) {
        error = errno;
        return kUnknown;
    }
    error = 0;
    return kindOfMode(status.st_mode);
}

}  // namespace tiles
