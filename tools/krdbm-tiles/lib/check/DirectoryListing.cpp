#include "check/DirectoryListing.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tiles {

namespace {

// A slot holds the name's offset + 1 in its low 32 bits and the high 32
// bits of the name's hash above them.
const std::uint64_t kTagMask = 0xffffffff00000000ULL;

std::uint64_t hashName(const char* name, std::size_t length)
{
    // FNV-1a over the bytes, then a final mix: FNV's low bits, which pick
    // the slot, depend only on the low bits of what came before, and names
    // of one pyramid differ in a few digits.
    std::uint64_t hash = 14695981039346656037ULL;
    for (std::size_t i = 0; i < length; ++i) {
        hash ^= static_cast<unsigned char>(name[i]);
        hash *= 1099511628211ULL;
    }
    hash ^= hash >> 32;
    hash *= 0x9e3779b97f4a7c15ULL;
    hash ^= hash >> 29;
    return hash;
}


}  // namespace

DirectoryListing DirectoryListing::read(const std::string& directory)
{
    DirectoryListing listing;
    if (!listing.readEntries(directory))
        return listing;
    if (listing.m_textSize >= std::numeric_limits<std::uint32_t>::max())
        return DirectoryListing();
    listing.index();
    listing.m_status = kListed;
    return listing;
}

void DirectoryListing::add(const char* name, std::size_t length, char kind)
{
    // The text grows by doubling and is written in place: one append call
    // per part of a name cost more than the name's copy.
    const std::size_t needed = m_textSize + length + 2;
    if (needed > m_text.size())
        m_text.resize(std::max(needed, 2 * m_text.size() + 4096));
    char* out = &m_text[m_textSize];
    out[0] = kind;
    std::memcpy(out + 1, name, length);
    out[length + 1] = '\0';
    m_textSize = needed;
    ++m_numNames;
}

void DirectoryListing::index()
{
    m_text.resize(m_textSize);
    m_text.shrink_to_fit();
    std::size_t size = 16;
    while (size < 2 * m_numNames)
        size *= 2;
    m_slots.assign(size, 0);
    const std::size_t mask = size - 1;
    // In groups, each group's slots fetched before they are written: the
    // table of a large directory does not fit the caches.
    std::size_t offsets[kMaxBatch];
    std::uint64_t hashes[kMaxBatch];
    for (std::size_t offset = 0; offset < m_text.size();) {
        std::size_t count = 0;
        for (; count < kMaxBatch && offset < m_text.size(); ++count) {
            const char* name = m_text.data() + offset + 1;
            const std::size_t length = std::strlen(name);
            offsets[count] = offset;
            hashes[count] = hashName(name, length);
#if !defined(_WIN32)
            __builtin_prefetch(&m_slots[static_cast<std::size_t>(hashes[count]) & mask], 1);
#endif
            offset += length + 2;
        }
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t slot = static_cast<std::size_t>(hashes[i]) & mask;
            while (m_slots[slot] != 0)
                slot = (slot + 1) & mask;
            m_slots[slot] = (hashes[i] & kTagMask) | (offsets[i] + 1);
        }
    }
}

char DirectoryListing::kindAt(std::uint64_t slot) const
{
    return m_text[static_cast<std::size_t>(slot & ~kTagMask) - 1];
}

DirectoryListing::Answer DirectoryListing::answerAt(std::uint64_t slot) const
{
    return kindAt(slot) == kLinkKind ? kLinkEntry : kEntry;
}

std::uint64_t DirectoryListing::slotOf(const char* name, std::size_t length) const
{
#if defined(_WIN32)
    const std::string folded = foldedName(name, length);
    name = folded.data();
    length = folded.size();
    if (length == 0)
        return 0;
#endif
    if (m_slots.empty())
        return 0;
    const std::size_t mask = m_slots.size() - 1;
    const std::uint64_t hash = hashName(name, length);
    for (std::size_t slot = static_cast<std::size_t>(hash) & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        // The tag spares reading the text of names that cannot match.
        if ((m_slots[slot] & kTagMask) != (hash & kTagMask))
            continue;
        const char* entry = m_text.data() + (m_slots[slot] & ~kTagMask);
        // Stops at the entry's end: `name` holds no NUL.
        if (std::strncmp(entry, name, length) == 0 && entry[length] == '\0')
            return m_slots[slot];
    }
    return 0;
}

DirectoryListing::Answer DirectoryListing::find(const char* name, std::size_t length) const
{
    const std::uint64_t slot = slotOf(name, length);
    return slot == 0 ? kNoEntry : answerAt(slot);
}

bool DirectoryListing::mayBeDirectory(const char* name, std::size_t length) const
{
    const std::uint64_t slot = slotOf(name, length);
    return slot != 0 && kindAt(slot) != kOtherKind;
}

bool DirectoryListing::answersFor(const char* name, std::size_t length)
{
    if (length == 0 || (name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.'))))
        return false;
#if defined(_WIN32)
    if (name[length - 1] == '.' || name[length - 1] == ' ')
        return false;
#endif
    return true;
}

void DirectoryListing::findMany(const char* const* names, const std::size_t* lengths, std::size_t count,
                                Answer* answers) const
{
#if defined(_WIN32)
    for (std::size_t i = 0; i < count; ++i)
        answers[i] = find(names[i], lengths[i]);
#else
    if (m_slots.empty() || count > kMaxBatch) {
        for (std::size_t i = 0; i < count; ++i)
            answers[i] = find(names[i], lengths[i]);
        return;
    }
    const std::size_t mask = m_slots.size() - 1;
    std::uint64_t hashes[kMaxBatch];
    std::size_t slots[kMaxBatch];
    // First every slot is fetched, then the text of every first match;
    // the rare name whose first match is not it is looked up afresh.
    for (std::size_t i = 0; i < count; ++i) {
        hashes[i] = hashName(names[i], lengths[i]);
        slots[i] = static_cast<std::size_t>(hashes[i]) & mask;
        __builtin_prefetch(&m_slots[slots[i]]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        while (m_slots[slots[i]] != 0 && (m_slots[slots[i]] & kTagMask) != (hashes[i] & kTagMask))
            slots[i] = (slots[i] + 1) & mask;
        if (m_slots[slots[i]] != 0)
            __builtin_prefetch(m_text.data() + (m_slots[slots[i]] & ~kTagMask));
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t slot = m_slots[slots[i]];
        if (slot == 0) {
            answers[i] = kNoEntry;
            continue;
        }
        const char* entry = m_text.data() + (slot & ~kTagMask);
        if (std::strncmp(entry, names[i], lengths[i]) == 0 && entry[lengths[i]] == '\0')
            answers[i] = answerAt(slot);
        else
            answers[i] = find(names[i], lengths[i]);
    }
#endif
}

}  // namespace tiles
