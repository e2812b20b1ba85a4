/*
 * Lets threads share directory reads through futures. get() enters a pending future under the lock
 * but reads the directory after letting go of it, so requests for other directories are not held
 * up. release() prunes the entries by the highest line that asked for each.
 */
#include "ListingCache.h"

#include <chrono>

namespace tiles {

ListingCache::Listing ListingCache::get(const std::string& directory, std::uint64_t line)
{
    std::promise<Listing> reading;
    std::shared_future<Listing> pending;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_entries.find(directory);
        if (found != m_entries.end()) {
            // Lines can ask out of order; keeping the highest stops an earlier line from
            // shortening the entry's life.
            if (found->second.lastLine < line)
                found->second.lastLine = line;
            pending = found->second.listing;
        } else {
            m_entries.emplace(directory, Entry{reading.get_future().share(), line});
            ++m_numReads;
        }
    }
    // Valid only if an entry was found. The wait happens outside the lock, which the reading
    // thread does not need to finish.
    if (pending.valid())
        return pending.get();

    Listing listing;
    try {
        listing = std::make_shared<const DirectoryListing>(DirectoryListing::read(directory));
    } catch (...) {
        // The threads waiting for this read get its failure too.
        reading.set_exception(std::current_exception());
        // The entry stays with its failure, so later callers get the same exception until
        // release() drops it.
        throw;
    }
    reading.set_value(listing);
    return listing;
}

void ListingCache::release(std::uint64_t line)
{
    // Without this test the unsigned subtraction would wrap to a huge `oldest` and drop every
    // finished listing.
    if (line < m_window)
        return;
    const std::uint64_t oldest = line - m_window;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        const bool ready = entry->second.listing.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (ready && entry->second.lastLine < oldest)
            entry = m_entries.erase(entry);
        else
            ++entry;
    }
}

std::uint64_t ListingCache::numReads() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_numReads;
}

}  // namespace tiles
