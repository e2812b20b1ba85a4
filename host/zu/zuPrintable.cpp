#include "zuPrintable.h"

#include <cstdio>
#include <cstring>

namespace {

struct CodeRange {
    unsigned long first;
    unsigned long last;
};

// The format characters (general category Cf, Unicode 15.0), among them
// the bidirectional controls (U+061C, U+200E, U+200F, U+202A to U+202E,
// U+2066 to U+2069) that reorder what a terminal shows after them, and the
// line and paragraph separators (U+2028, U+2029) that break a line.
const CodeRange kInvisible[] = {
    {0x00ad, 0x00ad}, {0x0600, 0x0605}, {0x061c, 0x061c},   {0x06dd, 0x06dd},   {0x070f, 0x070f},
    {0x0890, 0x0891}, {0x08e2, 0x08e2}, {0x180e, 0x180e},   {0x200b, 0x200f},   {0x2028, 0x202e},
    {0x2060, 0x2064}, {0x2066, 0x206f}, {0xfeff, 0xfeff},   {0xfff9, 0xfffb},   {0x110bd, 0x110bd},
    {0x110cd, 0x110cd}, {0x13430, 0x1343f}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0001, 0xe0001},
    {0xe0020, 0xe007f},
};

bool isInvisible(unsigned long code)
{
    for (const CodeRange& range : kInvisible) {
        if (code >= range.first && code <= range.last)
            return true;
    }
    return false;
}

// The code point of a well-formed sequence of `size` bytes (2 to 4).
unsigned long codePoint(const unsigned char* text, std::size_t size)
{
    unsigned long code = text[0] & (size == 2 ? 0x1fu : size == 3 ? 0x0fu : 0x07u);
    for (std::size_t i = 1; i < size; ++i)
        code = (code << 6) | (text[i] & 0x3fu);
    return code;
}

// The length of the well-formed UTF-8 sequence at `text` (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF), or 0.
std::size_t sequenceLength(const unsigned char* text, std::size_t length)
{
    const unsigned char lead = text[0];
    if (lead < 0xc2 || lead > 0xf4)
        return 0;
    const std::size_t size = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    // The second byte's range rules out the overlong forms (after E0 and
    // F0), the surrogates (after ED) and what lies above U+10FFFF (after F4).
    const unsigned char low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
    if (size > length || text[1] < low || text[1] > high)
        return 0;
    for (std::size_t i = 2; i < size; ++i) {
        if (text[i] < 0x80 || text[i] > 0xbf)
            return 0;
    }
    return size;
}

}  // namespace

std::size_t zuPrintable::escape(const char* text, std::size_t length, char* out, std::size_t outSize)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t total = 0;
    std::size_t written = 0;
    bool cut = false;
    std::size_t i = 0;
    while (i < length) {
        char escaped[16];
        const char* unit = escaped;
        std::size_t unitSize = 0;
        const unsigned char byte = bytes[i];
        const std::size_t sequence = byte >= 0x80 ? sequenceLength(bytes + i, length - i) : 1;
        const unsigned long code = sequence >= 2 ? codePoint(bytes + i, sequence) : byte;
        // U+0080 to U+009F are the C1 controls.
        const bool control = sequence >= 1 && (code < 0x20 || (code >= 0x7f && code <= 0x9f));
        if (control || (sequence >= 2 && isInvisible(code))) {
            unitSize = static_cast<std::size_t>(
                code > 0xffff ? std::snprintf(escaped, sizeof escaped, "\\U%08lx", code)
                              : std::snprintf(escaped, sizeof escaped, "\\u%04lx", code));
            i += sequence;
        } else if (sequence == 0) {
            unitSize = static_cast<std::size_t>(
                std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned int>(byte)));
            i += 1;
        } else {
            unit = text + i;
            unitSize = sequence;
            i += sequence;
        }
        // Once one unit does not fit, none after it is written either.
        if (out && !cut && written + unitSize < outSize) {
            std::memcpy(out + written, unit, unitSize);
            written += unitSize;
        } else {
            cut = true;
        }
        total += unitSize;
    }
    if (out && outSize > 0)
        out[written] = '\0';
    return total;
}
