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
    const bool ok = dash == std::string::npos
                        ? parseLevel(text, &first) && parseLevel(text, &last)
                        : parseLevel(text.substr(0, dash), &first) && parseLevel(text.substr(dash + 1), &last);
    if (!ok || first > last)
        throw Error("--levels: \"" + text + "\" is not a level range (A-B with A <= B, or A)");
    return LevelRange(first, last);
}

}  // namespace tiles
