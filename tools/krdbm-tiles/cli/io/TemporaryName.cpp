/*
 * Builds the temporary name from the target's name, the process id and the attempt, shortening
 * only the target's part to fit the limit.
 */
#include "io/TemporaryName.h"

namespace tiles {

namespace {

// A UTF-8 continuation byte: 10xxxxxx.
bool continues(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

}  // namespace

std::string TemporaryName::make(const std::string& name, long processId, int attempt, std::size_t limit)
{
    const std::string suffix = "." + std::to_string(processId) + "-" + std::to_string(attempt) + ".tmp";
    // For process 4242 and attempt 0 the suffix has 11 bytes, so 12 are fixed and a limit of 255
    // leaves 243 for the name.
    const std::size_t fixed = 1 + suffix.size();
    std::size_t kept = name.size();
    if (fixed + kept > limit) {
        kept = limit > fixed ? limit - fixed : 0;
        // name[kept] is the first byte dropped; if it continues a character, the cut moves back to
        // that character's start.
        while (kept > 0 && continues(name[kept]))
            --kept;
    }
    return "." + name.substr(0, kept) + suffix;
}

}  // namespace tiles
