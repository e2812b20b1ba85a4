#ifndef KRDBM_TILES_COMMANDLINEVALUES_H
#define KRDBM_TILES_COMMANDLINEVALUES_H

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tiles {

// Options and arguments whose values the program reads itself, so that only
// the spellings its help and manual give are taken and a refused value is
// named with the form expected: `--jobs: "x" is not a whole number from 1
// to 256 (decimal digits)`, `--method: "1" is not list or stat`.
class CommandLineValues {
public:
    // A whole number from `min` to `max` by the one number syntax
    // (NumberSyntax); `valueName` is what the help shows ("N", "LEVEL").
    static CLI::Option* addInteger(CLI::App& command, const std::string& names, const std::string& valueName,
                                   int& value, long long min, long long max, const std::string& description);

    // One of `choices`' words, exactly as written; the help shows them as
    // "list|stat".
    template <typename T>
    static CLI::Option* addChoice(CLI::App& command, const std::string& names,
                                  const std::vector<std::pair<std::string, T>>& choices, T& value,
                                  const std::string& description)
    {
        std::vector<std::string> words;
        for (const auto& choice : choices)
            words.push_back(choice.first);
        const std::string name = errorName(names);
        return command
            .add_option_function<std::string>(
                names,
                [&value, choices, words, name](const std::string& text) {
                    for (const auto& choice : choices) {
                        if (choice.first == text) {
                            value = choice.second;
                            return;
                        }
                    }
                    throw CLI::ValidationError(name,
                                               "\"" + printable(text) + "\" is not " + alternatives(words, " or "));
                },
                description)
            ->type_name(alternatives(words, "|"));
    }

    // A text that `check` accepts (it throws Error for one it does not,
    // with the whole message), so that a value the command would refuse
    // is refused with the command line's other errors, before any work.
    static CLI::Option* addText(CLI::App& command, const std::string& names, const std::string& valueName,
                                std::string& value, const std::function<void(const std::string&)>& check,
                                const std::string& description);

    // Any of `choices`' words, as a comma-separated list or the option
    // given again, or'ed into `mask`; the help shows "a|b|c".
    static CLI::Option* addChoiceSet(CLI::App& command, const std::string& names,
                                     const std::vector<std::pair<std::string, unsigned>>& choices, unsigned& mask,
                                     const std::string& description);

    // "a, b or c" (with `last` " or "), "a|b|c" (with "|").
    static std::string alternatives(const std::vector<std::string>& words, const std::string& last);
    // `text` from the command line, for a message: control characters and
    // bytes that are not UTF-8 escaped (zuPrintable).
    static std::string printable(const std::string& text);
    // The name an option's messages use: its long name ("--jobs" of
    // "-j,--jobs"), or an argument's.
    static std::string errorName(const std::string& names);
};

}  // namespace tiles

#endif
