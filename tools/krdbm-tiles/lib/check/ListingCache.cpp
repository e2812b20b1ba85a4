#include "check/ListingCache.h"

#include <chrono>

namespace tiles {

namespace {

// What an entry costs beside its listing's own bytes and its key's text:
// the map's node, the list's node, the shared state of the read and the
// listing object.
const std::size_t kEntryOverhead = 256;

}  // namespace

ListingCache::Listing ListingCache::get(const std::string& directory, std::uint64_t line)
{
    std::promise<Listing> reading;
    std::shared_future<Listing> pending;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_entries.find(directory);
        if (found != m_entries.end()) {
            Entry& entry = found->second;
            if (entry.lastLine < line)
                entry.lastLine = line;
            m_order.splice(m_order.end(), m_order, entry.place);
            pending = entry.listing;
        } else {
            found = m_entries.emplace(directory, Entry{reading.get_future().share(), line, Order::iterator(), 0})
                        .first;
            found->second.place = m_order.insert(m_order.end(), &found->first);
            ++m_numReads;
        }
    }
    if (pending.valid())
        return pending.get();

    Listing listing;
    try {
        listing = std::make_shared<const DirectoryListing>(DirectoryListing::read(directory));
    } catch (...) {
        // The threads waiting for this read get its failure too.
        reading.set_exception(std::current_exception());
        throw;
    }
    {
        // Not yet ready, so still there: release drops only what is read.
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry& entry = m_entries.find(directory)->second;
        entry.bytes = listing->memoryUsed() + directory.capacity() + kEntryOverhead;
        m_bytes += entry.bytes;
    }
    reading.set_value(listing);
    return listing;
}

void ListingCache::release(std::uint64_t line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    while (!m_order.empty()) {
        const auto found = m_entries.find(*m_order.front());
        const Entry& entry = found->second;
        const bool unused = entry.lastLine + m_window < line;
        const bool overBudget = m_bytes > m_budget && entry.lastLine + m_inFlight < line;
        // A read in progress stops the walk; it is young anyway.
        if (!(unused || overBudget) ||
            entry.listing.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            break;
        m_bytes -= entry.bytes;
        m_order.pop_front();
        m_entries.erase(found);
    }
}

std::uint64_t ListingCache::numReads() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_numReads;
}

std::size_t ListingCache::numKept() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

std::size_t ListingCache::bytesKept() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

}  // namespace tiles
