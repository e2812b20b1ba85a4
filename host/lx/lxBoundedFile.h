#ifndef LX_BOUNDEDFILE_H
#define LX_BOUNDEDFILE_H

#include <cstddef>
#include <string>

// Reads a whole file of bounded size, as the record loader reads record
// files: only a regular file (a directory, FIFO, device or socket is refused
// by its kind, and opening never waits for a FIFO's writer), of at most
// `maxSize` bytes, also when it grows while it is read. Not exported by the
// library: a program that reads other files by the same rules links the
// static library lx_bounded_file.
class lxBoundedFile {
public:
    // The text of the file at `path` in `text`; false, with `error` set to
    // one line that does not name the path ("is a FIFO (named pipe), not a
    // regular file"), when it cannot be read. `kind` names what the file
    // is for in the message on a file too large ("a record file" gives "is
    // 5000000 bytes long; a record file may have at most 1048576 (1 MiB)").
    // Throws nothing but std::bad_alloc.
    static bool read(const std::string& path, std::size_t maxSize, const char* kind, std::string& text,
                     std::string& error);
    // The same from an open descriptor, such as standard input: a pipe, a
    // FIFO or a terminal is read up to the limit (one byte more is refused
    // as too large), a regular file is checked first, a directory refused.
    static bool readDescriptor(int descriptor, std::size_t maxSize, const char* kind, std::string& text,
                               std::string& error);
};

#endif
