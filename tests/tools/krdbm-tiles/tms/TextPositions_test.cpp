#include "tms/TextPositions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tiles::TextPositions;

struct Position {
    const char* text;
    std::size_t line;
    std::size_t column;
    std::size_t offset;
};

TEST(TextPositionsTest, OffsetOfALineAndCharacter)
{
    const Position cases[] = {
        {"abc", 1, 1, 0},
        {"abc", 1, 3, 2},
        {"abc", 0, 0, 0},
        {"a\nb", 2, 1, 2},
        {"a\r\nb", 2, 1, 3},
        {"a\rb", 2, 1, 2},
        {"a\r\n\r\nb", 3, 1, 5},
        {"a\n\rb", 3, 1, 3},
        // Characters, not bytes: two-byte and four-byte UTF-8.
        {"Z\xc3\xbcrich", 1, 3, 3},
        {"\xf0\x9f\x98\x80x", 1, 2, 4},
        // Past the end of the line or of the text: its end.
        {"ab\ncd", 1, 9, 2},
        {"ab\ncd", 9, 1, 5},
        {"ab\ncd", 2, 9, 5},
    };
    for (const Position& position : cases) {
        SCOPED_TRACE(position.text);
        const std::string text = position.text;
        TextPositions positions(text);
        EXPECT_EQ(positions.offsetOf(position.line, position.column), position.offset);
    }
}

TEST(TextPositionsTest, PositionsInAnyOrderOnOneText)
{
    const std::string text = "<a>\n  <b>Z\xc3\xbc</b><c/>\r\n<d/></a>";
    TextPositions positions(text);
    // In the order of the text, then back on a line and to an earlier line.
    EXPECT_EQ(positions.offsetOf(1, 2), text.find("a>"));
    EXPECT_EQ(positions.offsetOf(2, 4), text.find("b>"));
    EXPECT_EQ(positions.offsetOf(2, 9), text.find("/b>"));
    EXPECT_EQ(positions.offsetOf(2, 13), text.find("c/>"));
    EXPECT_EQ(positions.offsetOf(3, 2), text.find("d/>"));
    EXPECT_EQ(positions.offsetOf(2, 4), text.find("b>"));
    EXPECT_EQ(positions.offsetOf(2, 3), text.find("<b>"));
    EXPECT_EQ(positions.offsetOf(1, 1), 0u);
}

}  // namespace
