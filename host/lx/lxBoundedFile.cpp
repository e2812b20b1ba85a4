#include "lxBoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

namespace {

// What the file is when it is not a regular file; null when it is none of
// the kinds named here.
const char* fileKind(const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        return "a directory";
    if (S_ISCHR(status.st_mode))
        return "a character device";
#ifdef S_ISFIFO
    if (S_ISFIFO(status.st_mode))
        return "a FIFO (named pipe)";
#endif
#ifdef S_ISBLK
    if (S_ISBLK(status.st_mode))
        return "a block device";
#endif
#ifdef S_ISSOCK
    if (S_ISSOCK(status.st_mode))
        return "a socket";
#endif
    return nullptr;
}

std::string systemError(const char* what)
{
    return std::string(what) + " (" + std::strerror(errno) + ")";
}

// The limit in words: "1048576 (1 MiB)" for a whole number of mebibytes.
std::string limitText(std::size_t maxSize)
{
    const std::size_t mebibyte = std::size_t(1) << 20;
    std::string text = std::to_string(maxSize);
    if (maxSize >= mebibyte && maxSize % mebibyte == 0)
        text += " (" + std::to_string(maxSize / mebibyte) + " MiB)";
    return text;
}

std::string tooLarge(const std::string& size, std::size_t maxSize, const char* kind)
{
    return "is " + size + " bytes long; " + kind + " may have at most " + limitText(maxSize);
}

bool checkRegularFile(const struct stat& status, std::size_t maxSize, const char* kind, std::string& error)
{
    if (!S_ISREG(status.st_mode)) {
        const char* name = fileKind(status);
        error = name ? std::string("is ") + name + ", not a regular file" : "is not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(status.st_size) > maxSize) {
        error = tooLarge(std::to_string(static_cast<unsigned long long>(status.st_size)), maxSize, kind);
        return false;
    }
    return true;
}

// Closes a file descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

// Reads until the end, or until more than `maxSize` bytes came (a file that
// has grown past the limit since it was checked, or a stream).
bool readAll(int descriptor, std::size_t maxSize, const char* kind, std::string& text, std::string& error)
{
    char chunk[16384];
    for (;;) {
        const auto got = ::read(descriptor, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = systemError("cannot read the file");
            text.clear();
            return false;
        }
        if (got == 0)
            return true;
        text.append(chunk, static_cast<std::size_t>(got));
        if (text.size() > maxSize) {
            error = tooLarge("more than " + std::to_string(maxSize), maxSize, kind);
            text.clear();
            return false;
        }
    }
}

}  // namespace

bool lxBoundedFile::read(const std::string& path, std::size_t maxSize, const char* kind, std::string& text,
                         std::string& error)
{
    // The file's kind is known before it is opened, as opening a FIFO waits
    // for a writer; the open itself does not wait either, and the file
    // opened is checked again in case it was replaced in between.
    text.clear();
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        error = systemError("cannot open the file");
        return false;
    }
    if (!checkRegularFile(status, maxSize, kind, error))
        return false;
    int flags = O_RDONLY;
#ifdef O_BINARY
    flags |= O_BINARY;
#endif
#ifdef O_NONBLOCK
    flags |= O_NONBLOCK;
#endif
#ifdef O_CLOEXEC
    flags |= O_CLOEXEC;
#endif
    const Descriptor file(::open(path.c_str(), flags));
    if (file.get() < 0) {
        error = systemError("cannot open the file");
        return false;
    }
    if (::fstat(file.get(), &status) != 0) {
        error = systemError("cannot read the file");
        return false;
    }
    if (!checkRegularFile(status, maxSize, kind, error))
        return false;

    text.reserve(static_cast<std::size_t>(status.st_size));
    return readAll(file.get(), maxSize, kind, text, error);
}

bool lxBoundedFile::readDescriptor(int descriptor, std::size_t maxSize, const char* kind, std::string& text,
                                   std::string& error)
{
    text.clear();
    struct stat status;
    if (::fstat(descriptor, &status) != 0) {
        error = systemError("cannot read the file");
        return false;
    }
    // A pipe, a FIFO or a terminal is read as far as the limit; a regular
    // file's size is known before.
    if (S_ISDIR(status.st_mode)) {
        error = "is a directory, not a regular file";
        return false;
    }
    if (S_ISREG(status.st_mode) && !checkRegularFile(status, maxSize, kind, error))
        return false;
#ifdef _WIN32
    // Text mode would turn CR LF into LF and end at a Ctrl-Z.
    _setmode(descriptor, _O_BINARY);
#endif
    return readAll(descriptor, maxSize, kind, text, error);
}
