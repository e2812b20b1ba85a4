/*
 * Lays out help text for CLI11: descriptions, the usage line, and two-column entries for options
 * and commands. All of them end in one wrapping routine, which breaks lines at kWidth and indents
 * what follows. Entries first pad their name to the column width, so that descriptions line up.
 */
#include "HelpFormatter.h"

#include <cctype>
#include <sstream>

namespace tiles {

namespace {

// The words of one line of text, in order.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> result;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        result.push_back(word);
    return result;
}

}  // namespace

HelpFormatter::HelpFormatter()
{
    column_width(26);
    label("Positionals", "Arguments");
    label("SUBCOMMAND", "COMMAND");
}

// Appends `text` to `first`, breaking between words. A newline in `text` is kept as a break, while
// runs of blanks shrink to one space. An empty `text` gives `first` and a newline.
std::string HelpFormatter::wrap(const std::string& first, const std::string& text, std::size_t indent)
{
    std::string out = first;
    // Counts from the last newline in `first`, since entry() may pass a name with a line break in
    // it. Without a newline, rfind gives npos, and adding 1 wraps to 0, so the whole length
    // counts.
    std::size_t column = first.size() - (first.rfind('\n') + 1);
    std::istringstream lines(text);
    std::string line;
    bool firstLine = true;
    while (std::getline(lines, line)) {
        if (!firstLine) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        }
        firstLine = false;
        bool lineStart = true;
        for (const std::string& word : words(line)) {
            const std::size_t needed = (lineStart ? 0 : 1) + word.size();
            // The first word of a line is never moved down, so a word longer than kWidth stays
            // whole on its own line instead of causing endless breaks.
            if (!lineStart && column + needed > kWidth) {
                out += "\n" + std::string(indent, ' ');
                column = indent;
                lineStart = true;
            }
            if (!lineStart) {
                out += ' ';
                ++column;
            }
            out += word;
            column += word.size();
            lineStart = false;
        }
    }
    return out + "\n";
}

std::string HelpFormatter::commandPath(const CLI::App* app)
{
    std::string path = app->get_name();
    // Climbs to the root and puts each parent in front, which gives the command as it is typed,
    // program name first.
    for (const CLI::App* parent = app->get_parent(); parent; parent = parent->get_parent())
        path = parent->get_name() + " " + path;
    return path;
}

std::string HelpFormatter::make_description(const CLI::App* app) const
{
    const std::string description = app->get_description();
    if (description.empty())
        return "";
    // A command's description starts in lower case, as in the command list.
    std::string sentence = description;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes outside ASCII.
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    return wrap("", sentence, 0);
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string) const
{
    std::string usage = get_label("Usage") + ": " + commandPath(app);
    if (!app->get_options([](const CLI::Option* option) { return option->nonpositional(); }).empty())
        usage += " [" + get_label("OPTIONS") + "]";
    for (const CLI::Option* positional :
         app->get_options([](const CLI::Option* option) { return option->get_positional(); }))
        usage += " " + make_option_usage(positional);
    if (!app->get_subcommands({}).empty())
        usage += " " + get_label("SUBCOMMAND");
    // Seven is the length of "Usage: ", so continued lines start under the program's name.
    return wrap("", usage, 7);
}

std::string HelpFormatter::entry(std::string name, const std::string& description) const
{
    name = "  " + name;
    // Keeps at least one space between the columns. At width 26, a name of 25 characters with its
    // indent is padded to 26; one of 26 stays on its own line, and the description starts below at
    // column 26.
    if (name.size() + 1 > column_width_)
        name += "\n" + std::string(column_width_, ' ');
    else
        name.resize(column_width_, ' ');
    return wrap(name, description, column_width_);
}

std::string HelpFormatter::make_option(const CLI::Option* option, bool isPositional) const
{
    return entry(make_option_name(option, isPositional) + make_option_opts(option), make_option_desc(option));
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const
{
    // A positional's name is the name of its value; a flag takes none.
    if (option->get_positional() || option->get_expected_max() == 0)
        return "";
    return " " + option->get_type_name();
}

std::string HelpFormatter::make_subcommand(const CLI::App* command) const
{
    return entry(command->get_name(), command->get_description());
}

}  // namespace tiles
