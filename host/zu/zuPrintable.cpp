#include "zuPrintable.h"

#include <cstdio>
#include <cstring>

namespace {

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
        char escaped[8];
        const char* unit = escaped;
        std::size_t unitSize = 0;
        const unsigned char byte = bytes[i];
        const std::size_t sequence = byte >= 0x80 ? sequenceLength(bytes + i, length - i) : 1;
        // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
        const bool c1Control = sequence == 2 && byte == 0xc2 && bytes[i + 1] <= 0x9f;
        if (byte < 0x20 || byte == 0x7f || c1Control) {
            const unsigned int code = c1Control ? bytes[i + 1] : byte;
            unitSize = static_cast<std::size_t>(std::snprintf(escaped, sizeof escaped, "\\u%04x", code));
            i += c1Control ? 2 : 1;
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
