#include "krdbmpathroot.h"

namespace {

bool isDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The position of the first "/" at or after `from`, or `length`.
std::size_t nextSlash(const char* path, std::size_t length, std::size_t from)
{
    while (from < length && path[from] != '/')
        ++from;
    return from;
}

}  // namespace

std::size_t krDBMPathRoot::length(const char* path, std::size_t length)
{
    if (!path || length == 0)
        return 0;
    if (length >= 2 && isDriveLetter(path[0]) && path[1] == ':')
        return length >= 3 && path[2] == '/' ? 3 : 2;
    if (path[0] != '/')
        return 0;
    // "//server/share": the server and the share belong to the root. A third
    // slash ("///x") names no server: a plain absolute path.
    if (length >= 2 && path[1] == '/' && (length == 2 || path[2] != '/')) {
        const std::size_t serverEnd = nextSlash(path, length, 2);
        if (serverEnd == length)
            return length;
        return nextSlash(path, length, serverEnd + 1);
    }
    return 1;
}

std::size_t krDBMPathRoot::withoutTrailingSeparators(const char* path, std::size_t length)
{
    while (length > 1 && (path[length - 1] == '/' || path[length - 1] == '\\') && path[length - 2] != ':')
        --length;
    return length;
}
