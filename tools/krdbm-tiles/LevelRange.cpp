/*
 * Parses the text of the --levels option into a range of level numbers with both ends included; a
 * default-constructed range runs from 0 to INT_MAX and so leaves no level out.
 */
#include "LevelRange.h"
#include "TilesError.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace tiles {

namespace {

// A level number: digits only, within int.
bool parseLevel(const std::string& text, int* level)
{
    // INT_MAX (2147483647) has ten digits, so longer text is refused before strtoll() could
    // overflow. Leading zeros count towards the ten.
    if (text.empty() || text.size() > 10)
        return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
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
    // A single number is parsed for both ends, so "7" is 7 to 7. Only the first dash splits the
    // text: "3-5-7" leaves "5-7" as its second part, which fails on the dash, and "-3" fails on
    // its empty first part.
    const bool ok = dash == std::string::npos
                        ? parseLevel(text, &first) && parseLevel(text, &last)
                        : parseLevel(text.substr(0, dash), &first) && parseLevel(text.substr(dash + 1), &last);
    if (!ok || first > last)
        throw Error("--levels: \"" + text + "\" is not a level range (A-B with A <= B, or A)");
    return LevelRange(first, last);
}

}  // namespace tiles
