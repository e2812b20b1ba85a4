#ifndef KRDBM_TILES_DIRECTORYSCAN_H
#define KRDBM_TILES_DIRECTORYSCAN_H

#if defined(__linux__)
#include "check/LinuxDirectoryRecords.h"
#endif
#if !defined(_WIN32)
#include <dirent.h>
#endif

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
    // whole to the thread that takes its names, while the next is read. On
    // Linux the text is the kernel's records as read, walked once where
    // their names are taken (forEachEntry); elsewhere the names copied.
    struct Block {
        std::unique_ptr<char[]> text;
        std::size_t capacity = 0;
#if defined(__linux__)
        std::size_t size = 0;  // the bytes of records read
        bool typesUnknown = false;
#else
        std::vector<Entry> entries;
#endif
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
    // read fails (then failed()). A block read may hold no entry.
    bool next(Block& block);
    // Calls `take(entry)` for each entry of `block`, in the order read.
    template <typename Take>
    static void forEachEntry(const Block& block, Take take);
    bool failed() const { return m_failed; }
    // What entry `name` is, asked of the open directory through a link:
    // kRegular, kDirectory or kOther; `error` 0, else the query's errno (then
    // kUnknown).
    Kind kindOf(const char* name, int& error) const;

private:
    // Opens `path` relative to the directory `at`.
    Status openAt(int at, const char* path);
    Status opened(int fd, bool searched);
    static bool isDotName(const char* name, std::size_t length)
    {
        return name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.'));
    }
#if !defined(_WIN32)
    // The kind of an entry of directory entry type `type`.
    static Kind kindOfType(unsigned char type, bool typesUnknown);
#endif

#if !defined(_WIN32)
    int m_fd = -1;
#if !defined(__linux__)
    void* m_stream = nullptr;  // readdir's stream
#endif
#endif
    bool m_typesUnknown = false;
    bool m_failed = false;
};

#if !defined(_WIN32)
inline DirectoryScan::Kind DirectoryScan::kindOfType(unsigned char type, bool typesUnknown)
{
#if defined(DT_UNKNOWN)
    if (typesUnknown)
        return kUnknown;
    switch (type) {
    case DT_DIR:
        return kDirectory;
    case DT_REG:
        return kRegular;
    case DT_LNK:
    case DT_UNKNOWN:
        return kUnknown;
    default:
        return kOther;
    }
#else
    static_cast<void>(type);
    static_cast<void>(typesUnknown);
    return kUnknown;
#endif
}
#endif

template <typename Take>
void DirectoryScan::forEachEntry(const Block& block, Take take)
{
#if defined(__linux__)
    forEachDirectoryRecord(block.text.get(), block.size,
                           [&take, &block](const char* name, std::size_t length, unsigned char type, bool terminated) {
                               // A name without its NUL in the record is not
                               // taken: names are read to their NUL later.
                               if (length == 0 || !terminated || isDotName(name, length))
                                   return;
                               take(Entry{name, length, kindOfType(type, block.typesUnknown)});
                           });
#else
    for (const Entry& entry : block.entries)
        take(entry);
#endif
}

}  // namespace tiles

#endif
