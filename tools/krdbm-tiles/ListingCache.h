#ifndef KRDBM_TILES_LISTINGCACHE_H
#define KRDBM_TILES_LISTINGCACHE_H

#include "DirectoryListing.h"

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tiles {

// The directory listings of a check, shared by its threads. A directory is
// read once, by the first thread that asks; the others wait for that read
// (no polling). A listing is dropped once no line of tiles among the last
// `window` ones started has asked for it, so memory follows the largest
// directories in use, not the tree; a directory asked for again later is
// read again.
class ListingCache {
public:
    using Listing = std::shared_ptr<const DirectoryListing>;

    explicit ListingCache(std::uint64_t window) : m_window(window) {}

    // The listing of `directory`, asked for by line `line`.
    Listing get(const std::string& directory, std::uint64_t line);
    // Drops what lines before `line` - window asked for last.
    void release(std::uint64_t line);

    // Directories read so far, counting those read again.
    std::uint64_t numReads() const;

private:
    struct Entry {
        std::shared_future<Listing> listing;
        std::uint64_t lastLine;
    };

    const std::uint64_t m_window;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
    std::uint64_t m_numReads = 0;
};

}  // namespace tiles

#endif
