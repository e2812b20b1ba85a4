#ifndef KRDBM_TILES_NAMETEXT_H
#define KRDBM_TILES_NAMETEXT_H

#include "check/AlwaysInline.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The pieces of a tile's name compared and read in a few word operations:
// the short texts of a pattern (a separator, an extension) and its decimal
// numbers. Inline, since they run once or twice for every name listed.

namespace tiles {
namespace nametext {

// Whether the `size` characters at `a` and `b`, `Word` at least and two
// Words at most, are the same: in two loads of each that may overlap.
template <typename Word>
KRDBM_TILES_ALWAYS_INLINE bool sameEnds(const char* a, const char* b, std::size_t size)
{
    Word a0, b0, a1, b1;
    std::memcpy(&a0, a, sizeof a0);
    std::memcpy(&b0, b, sizeof b0);
    std::memcpy(&a1, a + size - sizeof a1, sizeof a1);
    std::memcpy(&b1, b + size - sizeof b1, sizeof b1);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// Whether the `size` characters at `a` and `b` are the same, without a call
// for the texts of 8 characters or fewer.
KRDBM_TILES_ALWAYS_INLINE bool sameText(const char* a, const char* b, std::size_t size)
{
    if (size >= 4 && size <= 8)
        return sameEnds<std::uint32_t>(a, b, size);
    if (size >= 2 && size < 4)
        return sameEnds<std::uint16_t>(a, b, size);
    if (size == 1)
        return *a == *b;
    return size == 0 || std::memcmp(a, b, size) == 0;
}

// numberAt one digit after the other, for names shorter than 8 characters
// and numbers of 8 digits or more. More than ten digits are no int:
// eleven have a value of 10^10 or more, or a zero in front beyond N; so
// the digits are counted, not each step of the value checked.
inline long long numberByDigits(std::size_t minDigits, const char* name, std::size_t length, std::size_t& at)
{
    const std::size_t first = at;
    const std::size_t end = length - first > 11 ? first + 11 : length;
    std::uint64_t value = 0;
    for (; at < end; ++at) {
        const unsigned digit = static_cast<unsigned char>(name[at]) - static_cast<unsigned>('0');
        if (digit > 9)
            break;
        value = value * 10 + digit;
    }
    const std::size_t digits = at - first;
    if (digits < minDigits || digits > 10 || value > INT_MAX || (digits > minDigits && name[first] == '0'))
        return -1;
    return static_cast<long long>(value);
}

// The number at `at` in the `length` characters of `name` as "%0Nd" writes
// it for N = `width` (`minDigits` N, at least 1), `at` moved past its last
// digit: at least N digits, no leading zero beyond those, "0" for zero
// where N is 0; -1 for any other text.
KRDBM_TILES_ALWAYS_INLINE long long numberAt(std::size_t minDigits, const char* name, std::size_t length,
                                             std::size_t& at)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && (defined(__GNUC__) || defined(__clang__))
    if (length >= 8) {
        // The first 8 characters from `at` in one load, the first lowest:
        // loaded where they are, or with the name's last 8 and shifted
        // down; the bytes shifted in (0) are no digits.
        std::uint64_t word = 0;
        if (length - at >= 8) {
            std::memcpy(&word, name + at, 8);
        } else if (length > at) {
            std::memcpy(&word, name + length - 8, 8);
            word >>= 8 * (8 - (length - at));
        }
        // Digits become their values; a byte is no digit where its value
        // or that plus 6 has a high half. A carry out of a byte that is no
        // digit only changes the bytes after it.
        const std::uint64_t values = word ^ 0x3030303030303030u;
        const std::uint64_t other = ((values + 0x0606060606060606u) | values) & 0xF0F0F0F0F0F0F0F0u;
        if (other != 0) {
            const std::size_t digits = static_cast<std::size_t>(__builtin_ctzll(other)) / 8;
            if (digits < minDigits || (digits > minDigits && name[at] == '0'))
                return -1;
            // The digits at the top, zeros in front, then pairs, fours and
            // eights of digits added up in place.
            std::uint64_t number = values << (8 * (8 - digits));
            number = ((number & 0x0F0F0F0F0F0F0F0Fu) * 2561) >> 8;
            number = ((number & 0x00FF00FF00FF00FFu) * 6553601) >> 16;
            number = ((number & 0x0000FFFF0000FFFFu) * 42949672960001u) >> 32;
            at += digits;
            return static_cast<long long>(number);
        }
    }
#endif
    return numberByDigits(minDigits, name, length, at);
}

// The number of the `digits` characters from `first` in the `length`
// characters of `name`, a number that ends where the name's last text
// begins, as numberAt reads it; -1 for any other text. The digits are not
// looked for: they are where the texts around them leave room for.
KRDBM_TILES_ALWAYS_INLINE long long numberBetween(std::size_t minDigits, const char* name, std::size_t length,
                                                  std::size_t first, std::size_t digits)
{
    if (digits < minDigits || digits == 0 || digits > 10 || (digits > minDigits && name[first] == '0'))
        return -1;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (length >= 8 && digits <= 8) {
        // The 8 characters that end with the number's last digit, or the
        // name's first 8 for a number that ends sooner, in one load and
        // shifted up: the digits at the top, the first lowest.
        const std::size_t end = first + digits;
        const std::size_t from = end >= 8 ? end - 8 : 0;
        std::uint64_t word;
        std::memcpy(&word, name + from, 8);
        word <<= 8 * (from + 8 - end);
        // Digits become their values, the bytes below them 0 (no carry
        // out of them); a byte is no digit where its value or that plus 6
        // has a high half.
        const std::uint64_t values = (word ^ 0x3030303030303030u) & (~std::uint64_t(0) << (8 * (8 - digits)));
        if ((((values + 0x0606060606060606u) | values) & 0xF0F0F0F0F0F0F0F0u) != 0)
            return -1;
        // Pairs, fours and eights of digits added up in place.
        std::uint64_t number = ((values & 0x0F0F0F0F0F0F0F0Fu) * 2561) >> 8;
        number = ((number & 0x00FF00FF00FF00FFu) * 6553601) >> 16;
        number = ((number & 0x0000FFFF0000FFFFu) * 42949672960001u) >> 32;
        return static_cast<long long>(number);
    }
#endif
    std::uint64_t value = 0;
    for (std::size_t at = first; at < first + digits; ++at) {
        const unsigned digit = static_cast<unsigned char>(name[at]) - static_cast<unsigned>('0');
        if (digit > 9)
            return -1;
        value = value * 10 + digit;
    }
    return value > INT_MAX ? -1 : static_cast<long long>(value);
}

}  // namespace nametext
}  // namespace tiles

#endif
