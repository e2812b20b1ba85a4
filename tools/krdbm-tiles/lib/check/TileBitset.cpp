/*
 * Keeps the bits in an array of atomic 64-bit words, bit i at place i % 64 of word i / 64, with a
 * cached total beside them. Setting bits drops the total, and count() adds up the words again when
 * none is held. The word accesses are relaxed, so joining the setting threads is what makes their
 * bits visible to a reader.
 */
#include "check/TileBitset.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace tiles {

namespace {

// The bits set in `word`, by adding neighbouring counts in place: no call
// to the compiler's library where the processor's own count is not known
// to be there.
unsigned bitsIn(std::uint64_t word)
{
    // Turns each pair of bits into its own count: 11 is 3, less 1 gives 2; 10 is 2, less 1 gives
    // 1.
    word -= (word >> 1) & 0x5555555555555555ULL;
    word = (word & 0x3333333333333333ULL) + ((word >> 2) & 0x3333333333333333ULL);
    word = (word + (word >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    // The multiplication sums the eight byte counts in the top byte, where even 64 fits.
    return static_cast<unsigned>((word * 0x0101010101010101ULL) >> 56);
}

}  // namespace

TileBitset::TileBitset(std::uint64_t size) : m_size(size)
{
    const std::uint64_t words = (size + 63) / 64;
    // Where size_t is narrower than 64 bits, the casts below would otherwise cut the word count
    // short.
    if (words > SIZE_MAX / sizeof(std::atomic<std::uint64_t>))
        throw std::bad_alloc();
    m_words.reset(new std::atomic<std::uint64_t>[static_cast<std::size_t>(words)]);
    for (std::uint64_t i = 0; i < words; ++i)
        m_words[static_cast<std::size_t>(i)].store(0, std::memory_order_relaxed);
}

TileBitset::TileBitset(TileBitset&& other) noexcept
    : m_words(std::move(other.m_words)), m_size(other.m_size), m_count(other.m_count.load())
{
    // The words are gone from `other`, so its size must be 0 for count() to read none.
    other.m_size = 0;
    other.m_count = kNotCounted;
}

TileBitset& TileBitset::operator=(TileBitset&& other) noexcept
{
    m_words = std::move(other.m_words);
    m_size = other.m_size;
    m_count = other.m_count.load();
    other.m_size = 0;
    other.m_count = kNotCounted;
    return *this;
}

void TileBitset::setMany(const std::uint64_t* indexes, std::size_t count, bool alone)
{
    // Far enough ahead for a load from memory to arrive, near enough for
    // the loaded words to stay.
    const std::size_t kAhead = 8;
    for (std::size_t i = 0; i < count; ++i) {
#if defined(__GNUC__) || defined(__clang__)
        if (i + kAhead < count)
            __builtin_prefetch(&m_words[indexes[i + kAhead] / 64], 1);
#endif
        std::atomic<std::uint64_t>& word = m_words[indexes[i] / 64];
        const std::uint64_t bit = std::uint64_t(1) << (indexes[i] % 64);
        if (alone)
            word.store(word.load(std::memory_order_relaxed) | bit, std::memory_order_relaxed);
        else
            word.fetch_or(bit, std::memory_order_relaxed);
    }
    if (count > 0)
        forgetCount();
}

std::uint64_t TileBitset::count() const
{
    const std::uint64_t counted = m_count.load(std::memory_order_relaxed);
    if (counted != kNotCounted)
        return counted;
    std::uint64_t total = 0;
    const std::uint64_t words = (m_size + 63) / 64;
    for (std::uint64_t i = 0; i < words; ++i) {
        const std::uint64_t word = m_words[static_cast<std::size_t>(i)].load(std::memory_order_relaxed);
        if (word != 0)
            total += bitsIn(word);
    }
    // Readers counting at once store the same total.
    m_count.store(total, std::memory_order_relaxed);
    return total;
}

}  // namespace tiles
