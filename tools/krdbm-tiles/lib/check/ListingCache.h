#ifndef KRDBM_TILES_LISTINGCACHE_H
#define KRDBM_TILES_LISTINGCACHE_H

#include "check/DirectoryListing.h"

#include <cstddef>
#include <cstdint>
#include <future>
#include <list>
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
// read again. While the listings kept take more than `budget` bytes, those
// that no line among the last `inFlight` ones asked for go first, least
// recently asked first: a line that asks for many directories does not
// keep them all for the whole window. The directories in use are never
// dropped for the budget, so a large one is not read again per line.
class ListingCache {
public:
    using Listing = std::shared_ptr<const DirectoryListing>;
    static const std::size_t kDefaultBudget = std::size_t(16) << 20;

    explicit ListingCache(std::uint64_t window, std::uint64_t inFlight = 0, std::size_t budget = kDefaultBudget)
        : m_window(window), m_inFlight(inFlight), m_budget(budget)
    {
    }

    // The listing of `directory`, asked for by line `line`.
    Listing get(const std::string& directory, std::uint64_t line);
    // Drops what lines before `line` - window asked for last, and what
    // lines before `line` - inFlight asked for last while over the budget.
    void release(std::uint64_t line);

    // Directories read so far, counting those read again.
    std::uint64_t numReads() const;
    // Directories kept, and the bytes counted for them.
    std::size_t numKept() const;
    std::size_t bytesKept() const;

private:
    using Order = std::list<const std::string*>;
    struct Entry {
        std::shared_future<Listing> listing;
        std::uint64_t lastLine;
        // Its place in m_order, which points at the entry's key.
        Order::iterator place;
        // Counted once the read is done.
        std::size_t bytes;
    };

    const std::uint64_t m_window;
    const std::uint64_t m_inFlight;
    const std::size_t m_budget;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
    // The keys of m_entries, least recently asked for first.
    Order m_order;
    std::size_t m_bytes = 0;
    std::uint64_t m_numReads = 0;
};

}  // namespace tiles

#endif
