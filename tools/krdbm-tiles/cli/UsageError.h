#ifndef KRDBM_TILES_USAGEERROR_H
#define KRDBM_TILES_USAGEERROR_H

#include <CLI/CLI.hpp>

#include <string>

namespace tiles {

// The text of a command line the program refuses, in its own words and
// from what was parsed (the command chosen, its options and arguments), not
// from the argument library's message: an unknown option with the one it
// probably means, a missing argument by its name, an option missing its
// value or given one it does not take. Other errors (a value refused by the
// option's own reader) keep their text, which the program wrote.
class UsageError {
public:
    // One line, without the "krdbm-tiles: " in front, ending with where
    // to read more: "(see krdbm-tiles help check)".
    static std::string text(const CLI::App& app, const CLI::ParseError& error, int argc, const char* const* argv);

    // A flag given a value ("--json=true"), which the argument library
    // would take: "--json takes no value (see ...)"; empty when there is
    // none. Call before the parse.
    static std::string flagWithValue(const CLI::App& app, int argc, const char* const* argv);

    // The long option of `command` (or of the program, whose options stand
    // anywhere) that the mistyped `name` ("--level") most likely means, or
    // empty.
    static std::string nearestOption(const CLI::App& command, const std::string& name);
};

}  // namespace tiles

#endif
