/*
 * Registers options with callbacks that read the raw text, so that this program and not CLI11
 * decides which spellings count. Each callback writes through a reference to the caller's
 * variable, which must therefore outlive the parse, while names and choices are copied into it. A
 * refused text is reported as a CLI11 validation error, and so joins the parser's own errors.
 */
#include "CommandLineValues.h"
#include "NumberSyntax.h"
#include "TilesError.h"
#include "zuPrintable.h"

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
                long long parsed = 0;
                if (!NumberSyntax::parseInteger(text, min, max, &parsed))
                    throw CLI::ValidationError(
                        name, "\"" + printable(text) + "\" is not " + NumberSyntax::integerRule(min, max));
                // The cast loses nothing as long as the caller's range fits an int, because
                // parseInteger has already held the number between min and max.
                value = static_cast<int>(parsed);
            },
            description)
        ->type_name(valueName);
}

CLI::Option* CommandLineValues::addText(CLI::App& command, const std::string& names, const std::string& valueName,
                                        std::string& value, const std::function<void(const std::string&)>& check,
                                        const std::string& description)
{
    return command
        .add_option_function<std::string>(
            names,
            [&value, check](const std::string& text) {
                try {
                    check(text);
                } catch (const Error& error) {
                    // The program's Error is turned into the parser's own exception type. This
                    // constructor takes the message as it is, without an option name in front,
                    // since `check` supplies the whole text.
                    throw CLI::ValidationError(error.what(), CLI::ExitCodes::ValidationError);
                }
                // Reached only when `check` did not throw, so a refused text leaves the earlier
                // value in place.
                value = text;
            },
            description)
        ->type_name(valueName);
}

CLI::Option* CommandLineValues::addChoiceSet(CLI::App& command, const std::string& names,
                                             const std::vector<std::pair<std::string, unsigned>>& choices,
                                             unsigned& mask, const std::string& description)
{
    std::vector<std::string> words;
    for (const auto& choice : choices)
        words.push_back(choice.first);
    const std::string name = errorName(names);
    // Each use of the option takes one argument, and TakeAll hands the arguments of all uses to
    // the callback together, so `--list a --list b` equals `--list a,b`.
    return command
        .add_option_function<std::vector<std::string>>(
            names,
            [&mask, choices, words, name](const std::vector<std::string>& given) {
                // Split here, not by the argument library, which drops an
                // empty word ("missing,").
                for (const std::string& list : given) {
                    std::size_t start = 0;
                    for (;;) {
                        const std::size_t comma = list.find(',', start);
                        // For "missing," the first pass reads "missing" and sets start to 8; the
                        // second finds no comma and reads an empty word, which is refused. Without
                        // a comma the length is far too large, and substr cuts it at the end of
                        // the text.
                        const std::string text = list.substr(start, comma - start);
                        unsigned bit = 0;
                        for (const auto& choice : choices) {
                            if (choice.first == text)
                                bit = choice.second;
                        }
                        // Zero marks a word that matched nothing, so no choice may have the value
                        // 0.
                        if (bit == 0)
                            throw CLI::ValidationError(
                                name, "\"" + printable(text) + "\" is not " + alternatives(words, " or "));
                        // Bits are only added: a repeated word changes nothing, and bits the
                        // caller had set beforehand stay.
                        mask |= bit;
                        if (comma == std::string::npos)
                            break;
                        start = comma + 1;
                    }
                }
            },
            description)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name(alternatives(words, "|"));
}

std::string CommandLineValues::alternatives(const std::vector<std::string>& words, const std::string& last)
{
    // Only the last gap gets `last`: three words give "a, b or c", two give "list or stat", and a
    // single word stands alone.
    const std::string separator = last == "|" ? "|" : ", ";
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            text += i + 1 == words.size() ? last : separator;
        text += words[i];
    }
    return text;
}

std::string CommandLineValues::printable(const std::string& text)
{
    return zuPrintable::text(text);
}

std::string CommandLineValues::errorName(const std::string& names)
{
    // Takes what follows the last comma, so the long name has to be written last in `names`, as in
    // "-0,--null".
    const std::size_t comma = names.rfind(',');
    return comma == std::string::npos ? names : names.substr(comma + 1);
}

}  // namespace tiles
