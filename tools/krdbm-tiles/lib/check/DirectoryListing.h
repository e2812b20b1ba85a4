#ifndef KRDBM_TILES_DIRECTORYLISTING_H
#define KRDBM_TILES_DIRECTORYLISTING_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tiles {

// The names in one directory, read once and kept in a compact hash table:
// every name once in one text buffer, one 64-bit slot (offset and hash
// tag) per name. One reader per platform, each in its own file: getdents64
// on Linux (DirectoryListingLinux.cpp), readdir on other POSIX systems
// (DirectoryListingPosix.cpp), FindFirstFileExW with basic info and large
// fetches on Windows (DirectoryListingWindows.cpp), where names compare
// without letter case, as the file system does. Each name keeps what kind of entry it is, so that a
// parent's listing tells which of its children are directories.
class DirectoryListing {
public:
    enum Status {
        kListed,      // the names are here
        kAbsent,      // the directory does not exist: every name is missing
        kUnlistable   // it could not be read: ask for each path on its own
    };
    enum Answer {
        kNoEntry,     // no entry of that name
        kEntry,       // an entry that is not a link: the status query would succeed
        kLinkEntry    // a symbolic link (or an entry of unknown type): ask the status query
    };

    // Reads `directory` ("" for the current one); its text may end with "/".
    static DirectoryListing read(const std::string& directory);

    Status status() const { return m_status; }
    // For a listed directory only.
    Answer find(const char* name, std::size_t length) const;
    // find for `count` names (at most kMaxBatch) at once, their memory
    // accesses overlapped: a large listing does not fit the caches, and
    // one lookup after the other waits for memory twice per name.
    static constexpr std::size_t kMaxBatch = 16;
    void findMany(const char* const* names, const std::size_t* lengths, std::size_t count, Answer* answers) const;
    // For a listed directory only: false when no entry of that name is a
    // directory or a link, so that a path through it does not exist.
    bool mayBeDirectory(const char* name, std::size_t length) const;
    // Whether a listing answers for `name` as the status query would: not
    // for "", "." and "..", nor on Windows for a name that ends with a dot
    // or a space (which Windows drops from a path before it looks).
    static bool answersFor(const char* name, std::size_t length);
    std::size_t numNames() const { return m_numNames; }
    // The bytes the listing holds, for memory accounting.
    std::size_t memoryUsed() const { return m_text.capacity() + m_slots.capacity() * sizeof(std::uint64_t); }

private:
    DirectoryListing() = default;
    // Kinds of entry, as kept before each name.
    static const char kDirectoryKind = 'D';
    static const char kLinkKind = 'L';  // a link, or a type the listing does not give
    static const char kOtherKind = 'E';
    void add(const char* name, std::size_t length, char kind);
    // The platform's reader: adds the names of `directory` ("" for the
    // current one); false (the listing left absent or unlistable) when it
    // cannot be read to its end or cannot be searched.
    bool readEntries(const std::string& directory);
#if !defined(_WIN32)
    // What the POSIX readers share (DirectoryListingPosixCommon.cpp): whether
    // the open directory `fd` can be searched, the kind of a dirent type,
    // and adding a name a listing answers for.
    static bool searchable(int fd);
    static char kindOfType(unsigned char type);
    void take(const char* name, std::size_t length, char kind);
#else
    // `length` bytes of `name` in the ANSI code page as the Windows reader
    // keeps names (upper case, UTF-8); empty when it cannot be converted.
    static std::string foldedName(const char* name, std::size_t length);
#endif
    void index();
    // The slot of `name`, 0 when it is not listed.
    std::uint64_t slotOf(const char* name, std::size_t length) const;
    char kindAt(std::uint64_t slot) const;
    Answer answerAt(std::uint64_t slot) const;

    Status m_status = kUnlistable;
    // Per name: its kind byte, the name, a NUL.
    std::string m_text;
    // The bytes of m_text in use while names are added.
    std::size_t m_textSize = 0;
    // 0 for an empty slot, else the name's offset in m_text + 1 (low 32
    // bits) and the high half of its hash.
    std::vector<std::uint64_t> m_slots;
    std::size_t m_numNames = 0;
};

}  // namespace tiles

#endif
