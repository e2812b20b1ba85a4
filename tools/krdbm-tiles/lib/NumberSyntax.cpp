#include "NumberSyntax.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace tiles {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// After `at`, one or more digits; false for none.
bool skipDigits(const std::string& text, std::size_t& at)
{
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at > start;
}

// JSON's number: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, the
// fraction and exponent only when `whole` is false.
bool matches(const std::string& text, bool whole)
{
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-')
        ++at;
    if (at < text.size() && text[at] == '0')
        ++at;
    else if (!(at < text.size() && text[at] >= '1' && text[at] <= '9') || !skipDigits(text, at))
        return false;
    if (!whole && at < text.size() && text[at] == '.') {
        ++at;
        if (!skipDigits(text, at))
            return false;
    }
    if (!whole && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (!skipDigits(text, at))
            return false;
    }
    return at == text.size();
}

}  // namespace

bool NumberSyntax::parseInteger(const std::string& text, long long min, long long max, long long* value)
{
    if (!matches(text, true))
        return false;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || parsed < min || parsed > max)
        return false;
    *value = parsed;
    return true;
}

bool NumberSyntax::parseNumber(const std::string& text, double* value)
{
    if (!matches(text, false))
        return false;
    // strtod reports ERANGE for an underflow too, whose result (the nearest
    // double) is kept; only an overflow gives no finite value.
    const double parsed = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

std::string NumberSyntax::integerRule(long long min, long long max)
{
    return "a whole number from " + std::to_string(min) + " to " + std::to_string(max) + " (decimal digits)";
}

}  // namespace tiles
