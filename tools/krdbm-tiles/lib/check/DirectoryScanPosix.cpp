#include "check/DirectoryScan.h"
#if defined(__linux__)
#include "check/LinuxDirectoryRecords.h"
#endif

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// The POSIX reader of DirectoryScan: getdents64 on Linux, readdir on the
// other systems.

namespace tiles {

namespace {

const std::size_t kBlockSize = 65536;

DirectoryScan::Kind kindOfType(unsigned char type)
{
#if defined(DT_UNKNOWN)
    switch (type) {
    case DT_DIR:
        return DirectoryScan::kDirectory;
    case DT_REG:
        return DirectoryScan::kRegular;
    case DT_LNK:
    case DT_UNKNOWN:
        return DirectoryScan::kUnknown;
    default:
        return DirectoryScan::kOther;
    }
#else
    static_cast<void>(type);
    return DirectoryScan::kUnknown;
#endif
}

DirectoryScan::Kind kindOfMode(mode_t mode)
{
    return S_ISREG(mode) ? DirectoryScan::kRegular : S_ISDIR(mode) ? DirectoryScan::kDirectory : DirectoryScan::kOther;
}

bool isDotName(const char* name, std::size_t length)
{
    return name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.'));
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
    return opened(::open(*path ? path : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

DirectoryScan::Status DirectoryScan::openIn(const DirectoryScan& parent, const char* name)
{
    return opened(openat(parent.m_fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

DirectoryScan::Status DirectoryScan::opened(int fd)
{
    if (fd < 0)
        return statusOfError(errno);
    m_fd = fd;
    // A directory that can be read but not searched gives its names but
    // refuses every query inside it: as refused as one that cannot be read.
    struct stat status;
    if (fstatat(fd, ".", &status, 0) != 0)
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
    block.entries.clear();
    if (m_failed || m_fd < 0)
        return false;
    if (!block.text) {
        block.text.reset(new char[kBlockSize]);
        block.capacity = kBlockSize;
    }
    char* text = block.text.get();
#if defined(__linux__)
    for (;;) {
        const ssize_t got = getdents64(m_fd, text, block.capacity);
        if (got <= 0) {
            m_failed = got < 0;
            return false;
        }
        forEachDirectoryRecord(
            text, static_cast<std::size_t>(got),
            [this, &block](const char* name, std::size_t length, unsigned char type, bool terminated) {
                // A name without its NUL in the record is not taken: names
                // are read to their NUL later.
                if (length > 0 && terminated && !isDotName(name, length))
                    block.entries.push_back({name, length, m_typesUnknown ? kUnknown : kindOfType(type)});
            });
        if (!block.entries.empty())
            return true;
    }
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
        const Kind kind = m_typesUnknown ? kUnknown : kindOfType(entry->d_type);
#else
        const Kind kind = kUnknown;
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
