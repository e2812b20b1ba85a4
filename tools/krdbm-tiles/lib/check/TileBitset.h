#ifndef KRDBM_TILES_TILEBITSET_H
#define KRDBM_TILES_TILEBITSET_H

#include <atomic>
#include <cstddef>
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

    TileBitset(TileBitset&& other) noexcept;
    TileBitset& operator=(TileBitset&& other) noexcept;

    std::uint64_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    bool test(std::uint64_t index) const
    {
        return (m_words[index / 64].load(std::memory_order_relaxed) >> (index % 64)) & 1u;
    }
    void set(std::uint64_t index)
    {
        m_words[index / 64].fetch_or(std::uint64_t(1) << (index % 64), std::memory_order_relaxed);
        forgetCount();
    }
    // Sets the bits of the `count` indexes at `indexes`, each below size(),
    // loading the words of the next few into the processor's cache while
    // it sets one (found tiles come in the order of a directory, not of the
    // level). `alone`: no other thread sets bits of this set meanwhile, so a
    // plain load and store do, not the read-modify-write that has to hold
    // the word against other processors.
    void setMany(const std::uint64_t* indexes, std::size_t count, bool alone);
    // The bits that are set; counted once until a bit is set again, since
    // reports ask for the counts of large, sparse levels many times.
    std::uint64_t count() const;

    // Word-wide access, for work on runs of tiles (a row or part of one)
    // that need not start on a word: `count` bits (1 to 64) from `index`
    // on, the bit of `index` lowest; index + count <= size().
    std::uint64_t bits(std::uint64_t index, unsigned count) const
    {
        const std::uint64_t word = index / 64;
        const unsigned shift = static_cast<unsigned>(index % 64);
        std::uint64_t value = m_words[word].load(std::memory_order_relaxed) >> shift;
        if (shift != 0 && shift + count > 64)
            value |= m_words[word + 1].load(std::memory_order_relaxed) << (64 - shift);
        return count == 64 ? value : value & ((std::uint64_t(1) << count) - 1);
    }
    // Sets the bits that are set in `value`, bit 0 at `index`; each of them
    // lies below size().
    void setBits(std::uint64_t index, std::uint64_t value)
    {
        const std::uint64_t word = index / 64;
        const unsigned shift = static_cast<unsigned>(index % 64);
        m_words[word].fetch_or(value << shift, std::memory_order_relaxed);
        if (shift != 0 && (value >> (64 - shift)) != 0)
            m_words[word + 1].fetch_or(value >> (64 - shift), std::memory_order_relaxed);
        forgetCount();
    }

private:
    static constexpr std::uint64_t kNotCounted = ~std::uint64_t(0);
    // Read first, so that the threads setting bits do not write one word
    // all together.
    void forgetCount()
    {
        if (m_count.load(std::memory_order_relaxed) != kNotCounted)
            m_count.store(kNotCounted, std::memory_order_relaxed);
    }

    std::unique_ptr<std::atomic<std::uint64_t>[]> m_words;
    std::uint64_t m_size = 0;
    mutable std::atomic<std::uint64_t> m_count{kNotCounted};
};

}  // namespace tiles

#endif
