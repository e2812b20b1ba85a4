#include "UsageError.h"
#include "CommandLineHelp.h"
#include "diagnostics/NearestName.h"
#include "zuPrintable.h"

#include <vector>

namespace tiles {

namespace {

// The command the line chose, or the program itself.
const CLI::App& chosen(const CLI::App& app)
{
    const std::vector<CLI::App*> commands = app.get_subcommands();
    return commands.empty() ? app : *commands.front();
}

std::string seeAlso(const CLI::App& app, const CLI::App& command)
{
    return &command == &app ? " (see " + app.get_name() + " help)"
                            : " (see " + app.get_name() + " help " + command.get_name() + ")";
}

// The option `word` names ("--jobs", "--jobs=4"), of the command or the
// program; null for none.
const CLI::Option* findOption(const CLI::App& app, const CLI::App& command, const std::string& word)
{
    const std::string name = word.substr(0, word.find('='));
    if (name.size() < 2 || name[0] != '-')
        return nullptr;
    const CLI::Option* option = command.get_option_no_throw(name);
    return option ? option : app.get_option_no_throw(name);
}

bool isOptionWord(const std::string& word)
{
    return word.size() > 1 && word[0] == '-';
}

// A word of the command line in a message: quoted, on one line.
std::string quoted(const std::string& text)
{
    return "\"" + zuPrintable::text(text) + "\"";
}

// "; it is an option of check" for an option of another command.
std::string ownerOf(const CLI::App& app, const std::string& name)
{
    std::string owners;
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->get_option_no_throw(name))
            owners += (owners.empty() ? "" : ", ") + command->get_name();
    }
    return owners.empty() ? "" : "; it is an option of " + owners;
}

// The first word left over that looks like an option, named with the
// option it probably means; empty when none is left.
std::string unknownOption(const CLI::App& app, const CLI::App& command)
{
    for (const std::string& word : app.remaining(true)) {
        if (!isOptionWord(word))
            continue;
        const std::string name = word.substr(0, word.find('='));
        const std::string meant = UsageError::nearestOption(command, name);
        return "unknown option " + quoted(name) + (&command == &app ? "" : " of " + command.get_name()) +
               (meant.empty() ? ownerOf(app, name) : "; did you mean " + quoted(meant) + "?");
    }
    return "";
}

std::string unexpectedArgument(const CLI::App& app)
{
    const std::vector<std::string> words = app.remaining(true);
    return words.empty() ? "" : "unexpected argument " + quoted(words.front());
}

std::string missingArguments(const CLI::App& app, const CLI::App& command)
{
    if (&command == &app)
        return "a command is required (the commands are " + CommandLineHelp::commandNames(app) + ")";
    std::string names;
    for (const CLI::Option* option : command.get_options()) {
        if (option->get_positional() && option->get_required() && option->count() == 0)
            names += (names.empty() ? "" : " ") + option->get_name();
    }
    return names.empty() ? "" : command.get_name() + " needs " + names;
}

// An option at the end of the line or before another option, though it
// takes a value.
std::string valueProblem(const CLI::App& app, const CLI::App& command, int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--")
            break;
        const CLI::Option* option = findOption(app, command, word);
        if (!option)
            continue;
        if (option->get_expected_min() > 0 && word.find('=') == std::string::npos) {
            if (i + 1 >= argc || isOptionWord(argv[i + 1]))
                return word + " needs a value (" + option->get_type_name() + ")";
            ++i;
        }
    }
    return "";
}

// An option given without one it needs.
std::string needed(const CLI::App& app)
{
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() == 0)
            continue;
        for (const CLI::Option* other : option->get_needs()) {
            if (other->count() == 0)
                return option->get_name() + " needs " + other->get_name();
        }
    }
    return "";
}

// Two options given that exclude each other.
std::string excluded(const CLI::App& app)
{
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() == 0)
            continue;
        for (const CLI::Option* other : option->get_excludes()) {
            if (other->count() > 0)
                return option->get_name() + " and " + other->get_name() + " cannot be given together";
        }
    }
    return "";
}

}  // namespace

std::string UsageError::nearestOption(const CLI::App& command, const std::string& name)
{
    // Long names only, compared without their dashes: a one-letter option
    // is one edit from any other letter.
    std::vector<std::string> names;
    std::vector<const CLI::Option*> options = command.get_options();
    for (const CLI::App* owner = command.get_parent(); owner; owner = owner->get_parent()) {
        for (const CLI::Option* option : owner->get_options())
            options.push_back(option);
    }
    for (const CLI::Option* option : options) {
        for (const std::string& longName : option->get_lnames())
            names.push_back(longName);
    }
    std::size_t dashes = 0;
    while (dashes < name.size() && name[dashes] == '-')
        ++dashes;
    const std::string bare = name.substr(dashes);
    if (bare.size() < 2)
        return "";
    const int nearest = NearestName::among(bare, names);
    return nearest < 0 ? "" : "--" + names[static_cast<std::size_t>(nearest)];
}

std::string UsageError::flagWithValue(const CLI::App& app, int argc, const char* const* argv)
{
    // The program's options, then those of the command the line names,
    // then the others'.
    std::vector<const CLI::App*> owners = {&app};
    for (int i = 1; i < argc && owners.size() == 1; ++i) {
        for (const CLI::App* command : app.get_subcommands({})) {
            if (command->get_name() == argv[i])
                owners.push_back(command);
        }
    }
    for (const CLI::App* command : app.get_subcommands({}))
        owners.push_back(command);
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--")
            break;
        const std::size_t equals = word.find('=');
        if (word.compare(0, 2, "--") != 0 || equals == std::string::npos)
            continue;
        for (const CLI::App* owner : owners) {
            const CLI::Option* option = owner->get_option_no_throw(word.substr(0, equals));
            if (option && option->get_expected_max() == 0)
                return word.substr(0, equals) + " takes no value" + seeAlso(app, *owner);
        }
    }
    return "";
}

std::string UsageError::text(const CLI::App& app, const CLI::ParseError& error, int argc, const char* const* argv)
{
    const CLI::App& command = chosen(app);
    const bool extras = dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr;
    const bool required = dynamic_cast<const CLI::RequiredError*>(&error) != nullptr;
    // An unknown option comes first: its value, read as an argument, may
    // have made another argument seem missing.
    std::string what = extras || required ? unknownOption(app, command) : "";
    if (what.empty() && extras)
        what = unexpectedArgument(app);
    if (what.empty() && required)
        what = missingArguments(app, command);
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error))
        what = valueProblem(app, command, argc, argv);
    if (dynamic_cast<const CLI::ExcludesError*>(&error))
        what = excluded(app);
    if (dynamic_cast<const CLI::RequiresError*>(&error))
        what = needed(command);
    if (what.empty())
        what = error.what();
    return what + seeAlso(app, command);
}

}  // namespace tiles
