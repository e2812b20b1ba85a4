#include "zuPrintable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(zuPrintable, EscapesControlCharactersAndBytesThatAreNotUtf8)
{
    struct Case {
        std::string text;
        const char* printable;
    };
    const Case cases[] = {
        {"plain text, /paths/and \\ backslashes", "plain text, /paths/and \\ backslashes"},
        {"", ""},
        {std::string("a\0b", 3), "a\\u0000b"},
        {"\x1b[2J\r\n\t\x7f", "\\u001b[2J\\u000d\\u000a\\u0009\\u007f"},
        // Other characters stay; the C1 controls (U+0080 to U+009F) do not.
        {"H\xc3\xb6he \xe2\x82\xac \xf0\x9f\x97\xba", "H\xc3\xb6he \xe2\x82\xac \xf0\x9f\x97\xba"},
        {"\xc2\x9b" "31m \xc2\x80 \xc2\xa0", "\\u009b31m \\u0080 \xc2\xa0"},
        // The bidirectional controls: embeddings and overrides (U+202A to
        // U+202E), isolates (U+2066 to U+2069), the marks (U+200E, U+200F,
        // U+061C).
        {"abc\xe2\x80\xae" "evil.exe", "abc\\u202eevil.exe"},
        {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad", "\\u202a\\u202b\\u202c\\u202d"},
        {"\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", "\\u2066\\u2067\\u2068\\u2069"},
        {"\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", "\\u200e\\u200f\\u061c"},
        // Other format characters (soft hyphen, zero width space and
        // joiner, byte order mark, a tag character) and the line and
        // paragraph separators; their neighbours stay.
        {"a\xc2\xad" "b\xe2\x80\x8b\xe2\x80\x8d\xef\xbb\xbf", "a\\u00adb\\u200b\\u200d\\ufeff"},
        {"\xf3\xa0\x80\x81x\xf0\x93\x90\xbf", "\\U000e0001x\\U0001343f"},
        {"\xe2\x80\xa8\xe2\x80\xa9", "\\u2028\\u2029"},
        {"\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xd8\x9b \xd7\x90", "\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xd8\x9b \xd7\x90"},
        // Stray, truncated, overlong, surrogate and too large sequences.
        {"\xff\xfe", "\\xff\\xfe"},
        {"\x80x", "\\x80x"},
        {"\xe2\x82", "\\xe2\\x82"},
        {"\xc0\xaf \xe0\x80\xaf", "\\xc0\\xaf \\xe0\\x80\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        // Escaping twice changes nothing more.
        {"\\u001b \\xff", "\\u001b \\xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printable);
        EXPECT_EQ(c.printable, zuPrintable::text(c.text));
        EXPECT_EQ(std::strlen(c.printable), zuPrintable::escape(c.text.data(), c.text.size(), nullptr, 0));
    }
}

TEST(zuPrintable, ACutKeepsWholeEscapesAndCharacters)
{
    const std::string text = "ab\x1b" "c\xc3\xb6";  // printable: ab\u001bc\xc3\xb6, 11 bytes
    struct Case {
        std::size_t size;
        const char* written;
    };
    const Case cases[] = {
        {1, ""}, {3, "ab"}, {8, "ab"}, {9, "ab\\u001b"}, {11, "ab\\u001bc"}, {12, "ab\\u001bc\xc3\xb6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char out[16];
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(11u, zuPrintable::escape(text.data(), text.size(), out, c.size));
        EXPECT_STREQ(c.written, out);
        EXPECT_EQ('#', out[c.size]);
    }
    char untouched = '#';
    EXPECT_EQ(11u, zuPrintable::escape(text.data(), text.size(), &untouched, 0));
    EXPECT_EQ('#', untouched);
}

}  // namespace
