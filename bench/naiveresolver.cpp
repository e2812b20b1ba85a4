/*
 * Resolves a tile by text substitution: the constructor compiles one expression per token, and
 * resolve applies them in turn to a copy of the pattern, then probes the directories in order.
 */
#include "naiveresolver.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// Int formats: flags, a width, then d; text formats: "-", a width, then s.
const char* const kIntFormat = "(%[-+ 0]*[0-9]{0,2}d)?";
const char* const kTextFormat = "(%-?[0-9]{0,2}s)?";

}  // namespace

NaiveResolver::NaiveResolver(std::string pattern, std::vector<std::string> directories,
                             std::string fileFormat)
    : m_pattern(std::move(pattern)), m_directories(std::move(directories)), m_fileFormat(std::move(fileFormat))
{
    const struct {
        const char* name;
        bool isText;
        int valueIndex;
    } tokens[] = {{"LEVEL", false, 0}, {"ROW", false, 1}, {"COL", false, 2}, {"FILEFORMAT", true, -1}};
    for (const auto& token : tokens) {
        // Group 1 captures the optional format in front of the token, so both are replaced
        // together.
        const std::string expression = std::string(token.isText ? kTextFormat : kIntFormat) + "\\$\\(" +
                                       token.name + "\\)";
        m_tokens.push_back({std::regex(expression), token.isText, token.valueIndex});
    }
}

std::string NaiveResolver::resolve(int level, int col, int row) const
{
    // The order must match the valueIndex numbers given in the constructor.
    const int values[3] = {level, row, col};
    std::string name = m_pattern;
    for (const Token& token : m_tokens) {
        std::smatch match;
        if (!std::regex_search(name, match, token.expression))
            continue;
        // With level 3, %02d$(LEVEL) becomes 03; without a format it becomes 3.
        std::string format = match[1].matched ? match[1].str() : (token.isText ? "%s" : "%d");
        std::string text(100, '\0');
        const int length = token.isText
            ? std::snprintf(&text[0], text.size(), format.c_str(), m_fileFormat.c_str())
            : std::snprintf(&text[0], text.size(), format.c_str(), values[token.valueIndex]);
        // snprintf returns the length it wanted, not what fitted: 120 is cut to 99, and an error
        // or zero gives empty text.
        text.resize(length > 0 ? std::min(static_cast<std::size_t>(length), text.size() - 1) : 0);
        name = std::regex_replace(name, token.expression, text);
    }

    for (const std::string& directory : m_directories) {
        const std::filesystem::path path = std::filesystem::path(directory) / name;
        // With an error code passed, exists returns false on a failed query instead of throwing,
        // so the search moves on.
        std::error_code error;
        if (std::filesystem::exists(path, error))
            return path.generic_string();
    }
    return std::string();
}
