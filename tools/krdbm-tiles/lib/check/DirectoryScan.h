#ifndef KRDBM_TILES_DIRECTORYSCAN_H
#define KRDBM_TILES_DIRECTORYSCAN_H

#include <cstddef>
#include <memory>
#include <vector>

namespace tiles {

// One directory read from its start to its end in blocks of entries, kept
// open meanwhile, so that an entry is asked about relative to it (one
// request, no path walked again) and a directory below it opened from it.
// The entries of a block are the kernel's records as read (getdents64 in
// 64 KiB blocks on Linux, readdir elsewhere), without "." and "..". Not
// available on Windows, where open gives kFailed.
class DirectoryScan {
public:
    enum Kind : unsigned char {
        kDirectory,
        kRegular,
        kUnknown,  // a symbolic link, or a type the directory does not give
        kOther     // a device, pipe or socket
    };
    struct Entry {
        const char* name;  // ends with a NUL
        std::size_t length;
        Kind kind;
    };
    // The entries of one read, with the text they point into: moved as a
    // whole to the thread that takes its names, while the next is read.
    struct Block {
        std::unique_ptr<char[]> text;
        std::size_t capacity = 0;
        std::vector<Entry> entries;
    };
    enum Status {
        kOpen,
        kAbsent,   // no such directory (or not one)
        kRefused,  // permission refused to read it or to search it
        kFailed    // it cannot be read for another reason
    };

    DirectoryScan() = default;
    ~DirectoryScan();
    DirectoryScan(const DirectoryScan&) = delete;
    DirectoryScan& operator=(const DirectoryScan&) = delete;

    // Gives every entry as kUnknown, as a share without entry types does.
    void setTypesUnknown(bool unknown) { m_typesUnknown = unknown; }
    // Opens `path` ("" for the current directory).
    Status open(const char* path);
    // Opens the directory `name` of the open directory `parent`, through
    // a link.
    Status openIn(const DirectoryScan& parent, const char* name);
    // The next block of entries into `block`; false at the end or when the
    // read fails (then failed()).
    bool next(Block& block);
    bool failed() const { return m_failed; }
    // What entry `name` is, asked of the open directory through a link:
    // kRegular, kDirectory or kOther; `error` 0, else the query's errno (then
    // kUnknown).
    Kind kindOf(const char* name, int& error) const;

private:
    Status opened(int fd);

#if !defined(_WIN32)
    int m_fd = -1;
#if !defined(__linux__)
    void* m_stream = nullptr;  // readdir's stream
#endif
#endif
    bool m_typesUnknown = false;
    bool m_failed = false;
};

}  // namespace tiles

#endif
