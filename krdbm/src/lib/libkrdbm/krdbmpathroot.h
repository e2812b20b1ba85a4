#ifndef KRDBM_PATHROOT_H
#define KRDBM_PATHROOT_H

#include <cstddef>

// The root at the start of a directory path written with "/" only: the part
// that names no folder of its own. Trimming a directory (its trailing
// separator, a component the tile paths repeat) stops at the root, so an
// absolute directory never turns into one relative to the working folder.
class krDBMPathRoot {
public:
    // The root's length in the `length` characters at `path`:
    //   "/..."                          1
    //   "C:/..."                        3 (any drive letter)
    //   "C:" or "C:name"                2 (a drive's working folder)
    //   "//server/share/..."            "//server/share": a share is whole
    //                                   without a "/" after it
    //   "//server"                      all of it
    //   anything else (relative)        0
    static std::size_t length(const char* path, std::size_t length);

    // The length of the `length` characters at `path` without the
    // separators ("/" or backslash) at their end, as a path goes to Windows'
    // stat, which refuses one that ends with a separator: one character
    // stays, and so does the separator of a drive's root ("C:/").
    static std::size_t withoutTrailingSeparators(const char* path, std::size_t length);

    krDBMPathRoot() = delete;
};

#endif
