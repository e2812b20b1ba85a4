/*
 * Helpers for declaring command line options: integers checked against a range, with the program's
 * own error text, and the joining of words for messages.
 */
#include "CommandLineValues.h"
#include "NumberSyntax.h"

namespace tiles {

CLI::Option* CommandLineValues::addInteger(CLI::App& command, const std::string& names,
                                           const std::string& valueName, int& value, long long min, long long max,
                                           const std::string& description)
{
    const std::string name = errorName(names);
    return command
        .add_option_function<std::string>(
            names,
            [&value, name, min, max](const std::string& text) {
                // Runs during parsing, so `value` must still exist then. `min` and `max` have to
                // lie within int, as the cast below does not check.
                long long parsed = 0;
                if (!NumberSyntax::parseInteger(text, min, max, &parsed))
                    throw CLI::ValidationError(name, "\"" + text + "\" is not " + NumberSyntax::integerRule(min, max));
                value = static_cast<int>(parsed);
            },
            description)
        ->type_name(valueName);
}

std::string CommandLineValues::alternatives(const std::vector<std::string>& words, const std::string& last)
{
    // The words a, b, c give "a|b|c" with "|" as `last`, and "a, b or c" with " or ".
    const std::string separator = last == "|" ? "|" : ", ";
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            text += i + 1 == words.size() ? last : separator;
        text += words[i];
    }
    return text;
}

std::string CommandLineValues::errorName(const std::string& names)
{
    // Takes the name after the last comma: "-j,--jobs" gives "--jobs".
    const std::size_t comma = names.rfind(',');
    return comma == std::string::npos ? names : names.substr(comma + 1);
}

}  // namespace tiles
