#ifndef KRDBM_TILES_TILEBITSET_H
#define KRDBM_TILES_TILEBITSET_H

#include <atomic>
#include <cstdint>
#include <memory>

namespace tiles {

// One bit per tile of a level, index row * columns + column. Bits are set
// from several threads at once (neighbouring rows share words); reading
// is for after the threads have been joined.
class TileBitset {
public:
    TileBitset() = default;
    // `size` bits, all clear. Throws std::bad_alloc when memory runs out.
    explicit TileBitset(std::uint64_t size);

    TileBitset(TileBitset&&) = default;
    TileBitset& operator=(TileBitset&&) = default;

    std::uint64_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    bool test(std::uint64_t index) const
    {
        return (m_words[index / 64].load(std::memory_order_relaxed) >> (index % 64)) & 1u;
    }
    void set(std::uint64_t index)
    {
        m_words[index / 64].fetch_or(std::uint64_t(1) << (index % 64), std::memory_order_relaxed);
    }
    // The bits that are set.
    std::uint64_t count() const;

private:
    std::unique_ptr<std::atomic<std::uint64_t>[]> m_words;
    std::uint64_t m_size = 0;
};

}  // namespace tiles

#endif
