#ifndef KRDBM_TILES_HELPFORMATTER_H
#define KRDBM_TILES_HELPFORMATTER_H

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>

namespace tiles {

// The program's help in its own words: "Usage: krdbm-tiles check [OPTIONS]
// RECORD" with the command's whole name, each option with the name of its
// value ("--jobs N", "--method list|stat") and no defaults or type names of
// the argument library, every line wrapped at 80 columns.
class HelpFormatter : public CLI::Formatter {
public:
    static constexpr std::size_t kWidth = 80;

    HelpFormatter();

    std::string make_description(const CLI::App* app) const override;
    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_option(const CLI::Option* option, bool isPositional) const override;
    std::string make_option_opts(const CLI::Option* option) const override;
    std::string make_subcommand(const CLI::App* command) const override;

    // `text` in lines of at most kWidth columns (a longer word stands alone
    // on its line), after `first` on the first line and indented by
    // `indent` columns on the others; the lines of `text` stay lines.
    static std::string wrap(const std::string& first, const std::string& text, std::size_t indent);

    // The names of `app` and the commands it belongs to: "krdbm-tiles check".
    static std::string commandPath(const CLI::App* app);

private:
    // One line of a list: `name` in the first column, the description
    // beside it (below it, when the name fills the column).
    std::string entry(std::string name, const std::string& description) const;
};

}  // namespace tiles

#endif
