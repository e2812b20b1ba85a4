/*
 * Parses the level range given to --levels and writes lists of levels as short text. parse splits
 * at the first dash, has both parts read by the shared number syntax and throws an Error for
 * anything malformed or descending. listText works on its own and uses no range object.
 */
#include "check/LevelRange.h"
#include "NumberSyntax.h"
#include "TilesError.h"

#include <climits>

namespace tiles {

namespace {

// A level number: a whole number within int, by the one number syntax.
bool parseLevel(const std::string& text, int* level)
{
    long long value = 0;
    // The upper bound INT_MAX keeps the later cast to int from losing anything.
    if (!NumberSyntax::parseInteger(text, 0, INT_MAX, &value))
        return false;
    *level = static_cast<int>(value);
    return true;
}

}  // namespace

LevelRange::LevelRange() : m_first(0), m_last(INT_MAX) {}

LevelRange::LevelRange(int first, int last) : m_first(first), m_last(last) {}

LevelRange LevelRange::parse(const std::string& text)
{
    const std::size_t dash = text.find('-');
    int first = 0;
    int last = 0;
    // A single number is read into both ends, so "4" becomes 4 to 4.
    const bool ok = dash == std::string::npos
                        ? parseLevel(text, &first) && parseLevel(text, &last)
                        : parseLevel(text.substr(0, dash), &first) && parseLevel(text.substr(dash + 1), &last);
    if (!ok || first > last)
        throw Error("--levels: \"" + text + "\" is not a level range (A-B with A <= B, or A)");
    return LevelRange(first, last);
}

std::string LevelRange::listText(const std::vector<int>& levels)
{
    std::string text;
    for (std::size_t i = 0; i < levels.size();) {
        std::size_t end = i + 1;
        // Extends the run while levels are consecutive: 1, 2, 5 gives "1-2" and then "5".
        while (end < levels.size() && levels[end] == levels[end - 1] + 1)
            ++end;
        text += (text.empty() ? "" : ", ") + std::to_string(levels[i]);
        if (end - i > 1)
            text += "-" + std::to_string(levels[end - 1]);
        i = end;
    }
    // The plural follows the number of levels, not of runs: 2, 3 gives "levels 2-3".
    return text.empty() ? text : (levels.size() == 1 ? "level " : "levels ") + text;
}

}  // namespace tiles
