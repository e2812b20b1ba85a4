// The help's lines: wrapped at 80 columns, indented under their column.
#include "HelpFormatter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using tiles::HelpFormatter;

TEST(HelpFormatter, Wrap)
{
    const std::string word10 = "abcdefghi ";
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += word10;
    const std::string first = "  --name" + std::string(18, ' ');
    const std::string wrapped = HelpFormatter::wrap(first, text, 26);
    std::istringstream lines(wrapped);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), HelpFormatter::kWidth) << line;
        if (count++ > 0) {
            EXPECT_EQ(line.compare(0, 27, std::string(26, ' ') + "a"), 0) << line;
        }
    }
    // 200 columns of words in 54 columns a line: four lines.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(wrapped.back(), '\n');
}

TEST(HelpFormatter, WrapCases)
{
    const struct {
        const char* first;
        const char* text;
        std::size_t indent;
        const char* wrapped;
    } cases[] = {
        {"", "", 0, "\n"},
        {"  a  ", "short text", 5, "  a  short text\n"},
        // The text's own lines stay lines, each indented.
        {"  a  ", "one\ntwo", 5, "  a  one\n     two\n"},
        // A name that fills its column puts the text under it.
        {"  --a-long-name\n    ", "text", 4, "  --a-long-name\n    text\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpFormatter::wrap(c.first, c.text, c.indent), c.wrapped) << c.text;
    // A word longer than a line stands alone on its line.
    const std::string word(100, 'x');
    EXPECT_EQ(HelpFormatter::wrap("  a ", "b " + word + " c", 4), "  a b\n    " + word + "\n    c\n");
}

}  // namespace
