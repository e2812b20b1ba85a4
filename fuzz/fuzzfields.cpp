/*
 * Splits raw bytes at each newline into fields, once, in the constructor; the accessors then serve
 * a field as text or as words, which the static converters turn into numbers. An index past the
 * end gives an empty result.
 */
#include "fuzzfields.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

FuzzFields::FuzzFields(const std::uint8_t* data, std::size_t size)
{
    std::string field;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            m_fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // Pushed even when empty: no input at all gives one empty field, and "a\n" gives two.
    m_fields.push_back(field);
}

const std::string& FuzzFields::text(std::size_t index) const
{
    return index < m_fields.size() ? m_fields[index] : m_empty;
}

std::vector<std::string> FuzzFields::words(std::size_t index) const
{
    std::vector<std::string> result;
    std::string word;
    for (char c : text(index)) {
        if (c == ' ' || c == '\t' || c == ',') {
            if (!word.empty())
                result.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        result.push_back(word);
    return result;
}

int FuzzFields::toInt(const std::string& word)
{
    errno = 0;
    // Base 0 reads "0x10" as 16 and "010" as 8. strtoll saturates on overflow, so longer numbers
    // still reach the right clamp below.
    const long long value = std::strtoll(word.c_str(), nullptr, 0);
    if (value < INT_MIN)
        return INT_MIN;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

double FuzzFields::toDouble(const std::string& word)
{
    return std::strtod(word.c_str(), nullptr);
}
