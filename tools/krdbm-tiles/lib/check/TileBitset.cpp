#include "check/TileBitset.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <new>

namespace tiles {

TileBitset::TileBitset(std::uint64_t size) : m_size(size)
{
    const std::uint64_t words = (size + 63) / 64;
    if (words > SIZE_MAX / sizeof(std::atomic<std::uint64_t>))
        throw std::bad_alloc();
    m_words.reset(new std::atomic<std::uint64_t>[static_cast<std::size_t>(words)]);
    for (std::uint64_t i = 0; i < words; ++i)
        m_words[static_cast<std::size_t>(i)].store(0, std::memory_order_relaxed);
}

std::uint64_t TileBitset::count() const
{
    std::uint64_t total = 0;
    const std::uint64_t words = (m_size + 63) / 64;
    for (std::uint64_t i = 0; i < words; ++i)
        total += std::bitset<64>(m_words[static_cast<std::size_t>(i)].load(std::memory_order_relaxed)).count();
    return total;
}

}  // namespace tiles
