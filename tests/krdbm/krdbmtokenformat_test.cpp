// The compiled token format: which formats take the fast writers, and that
// those write exactly what snprintf writes, length and bounds included.
#include "krdbmtokenformat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Both sides of changes in digit count, such as 9 and 10 or 999999999 and 1000000000, each with
// its sign, and the ends of the range. INT_MIN matters on its own: its negation does not fit an
// int, so a writer cannot simply negate and print digits.
const int kValues[] = {0,          1,          -1,         7,          -7,       9,        10,
                       -10,        99,         100,        -100,       12345,    -12345,   999999999,
                       1000000000, -999999999, -1000000000, INT_MAX - 1, INT_MAX, INT_MIN + 1, INT_MIN};

// What snprintf writes for the format and value: text and length.
template <class Value>
std::string snprintfText(const std::string& format, Value value)
{
    // Large enough for the longest text built here, so the returned text is never cut and its size
    // can serve as the expected length.
    char text[128];
    const int length = std::snprintf(text, sizeof(text), format.c_str(), value);
    EXPECT_GE(length, 0);
    return text;
}

// Writes through writeInt and writeFastInt into buffers of the exact size
// (fits) and one less (does not fit: -1 and an empty text).
void expectIntLikeSnprintf(const krDBMTokenFormat& compiled, const std::string& format, int value)
{
    const std::string expected = snprintfText(format, value);
    // One character more than the text, for the terminator: "-10" needs 4.
    const unsigned int size = static_cast<unsigned int>(expected.size() + 1);
    char out[128];
    // The filler makes sure that the terminator found by the comparison was written by the call
    // and was not there before.
    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(static_cast<int>(expected.size()), compiled.writeInt(format.c_str(), value, out, size));
    EXPECT_EQ(expected, out);
    // Filled again so that the fast writer cannot pass on the text left by writeInt.
    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(static_cast<int>(expected.size()), compiled.writeFastInt(format.c_str(), value, out, size));
    EXPECT_EQ(expected, out);

    // One character short. For 7 with "%d" the size passed is 1: out[0] becomes the terminator,
    // and out[1] must still be the filler.
    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(-1, compiled.writeInt(format.c_str(), value, out, size - 1));
    EXPECT_STREQ("", out);
    EXPECT_EQ('x', out[1]) << "nothing is written past the terminator";
}

TEST(TokenFormat, FastIntFormatsMatchSnprintfForEveryWidthAndValue)
{
    // Width 0 stands for a format without a width. 12 is one more than the 11 characters of
    // INT_MIN, so even the longest value gets padded.
    for (int width = 0; width <= 12; ++width) {
        const std::string widthText = width == 0 ? "" : std::to_string(width);
        for (const char* flag : {"", "0"}) {
            // "%%" prints as a single percent sign, so this literal is shorter in the output than
            // in the format: "%05d%%_" with 7 gives "00007%_", 7 characters.
            for (const char* literal : {"", ".dds", "%%_"}) {
                const std::string format = std::string("%") + flag + widthText + "d" + literal;
                const krDBMTokenFormat compiled = krDBMTokenFormat::compile(format.c_str(), false);
                SCOPED_TRACE(format);
                ASSERT_EQ(krDBMTokenFormat::kFastInt, compiled.getKind());
                EXPECT_TRUE(compiled.isFastInt());
                EXPECT_EQ(width, compiled.getWidth());
                EXPECT_EQ(flag[0] == '0', compiled.getZeroPad());
                for (int value : kValues) {
                    SCOPED_TRACE(value);
                    expectIntLikeSnprintf(compiled, format, value);
                }
            }
        }
    }
}

TEST(TokenFormat, OtherFittingFormatsGoThroughSnprintf)
{
    // snprintf needs an argument of the type its conversion names, so the expected text of %x, %o
    // and %u is made from the unsigned value: -42 is passed as 4294967254 where int has 32 bits.
    // writeInt gets the plain int in both cases.
    struct Case {
        const char* format;
        bool unsignedArg;  // the value is passed as unsigned int
    };
    // A sign, space, minus or # flag, a precision, text before the conversion, or a conversion
    // other than d rules out the fast writer, even for "%i", which prints like "%d".
    const Case cases[] = {{"%+d", false}, {"% 5d", false}, {"%-4d|", false}, {"%.3d", false}, {"%i", false},
                          {"R%d", false}, {"%x", true},    {"%#o", true},    {"%u", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const krDBMTokenFormat compiled = krDBMTokenFormat::compile(c.format, false);
        EXPECT_EQ(krDBMTokenFormat::kChecked, compiled.getKind());
        EXPECT_FALSE(compiled.isFastInt());
        for (int value : {0, -42, INT_MIN}) {
            const std::string expected = c.unsignedArg ? snprintfText(c.format, static_cast<unsigned int>(value))
                                                       : snprintfText(c.format, value);
            char out[64];
            EXPECT_EQ(static_cast<int>(expected.size()), compiled.writeInt(c.format, value, out, sizeof(out)));
            EXPECT_EQ(expected, out);
        }
    }
}

TEST(TokenFormat, TextFormatsMatchSnprintf)
{
    struct Case {
        const char* format;
        bool fast;
    };
    // Only a bare %s, with or without literal text after it, is fast; a width, a flag or a
    // precision needs snprintf.
    const Case cases[] = {{"%s", true},   {"%s.dds", true}, {"%s%%", true},
                          {"%8s", false}, {"%-8s|", false}, {"%.2s", false}};
    const char* const values[] = {"", "dds", "a value of many characters"};
    for (const Case& c : cases) {
        const krDBMTokenFormat compiled = krDBMTokenFormat::compile(c.format, true);
        EXPECT_EQ(c.fast, compiled.isFastText()) << c.format;
        for (const char* value : values) {
            SCOPED_TRACE(std::string(c.format) + " with \"" + value + "\"");
            const std::string expected = snprintfText(c.format, value);
            const unsigned int size = static_cast<unsigned int>(expected.size() + 1);
            char out[64];
            EXPECT_EQ(static_cast<int>(expected.size()), compiled.writeText(c.format, value, out, size));
            EXPECT_EQ(expected, out);
            // With "%s" and the empty value, size is 1 and this call gets 0. out then still holds
            // the empty text of the call before, so the next check holds whether or not anything
            // is written.
            EXPECT_EQ(-1, compiled.writeText(c.format, value, out, size - 1));
            EXPECT_STREQ("", out);
            // writeFastText takes the value's length from the caller and is called only for
            // formats that compile as fast.
            if (c.fast) {
                EXPECT_EQ(static_cast<int>(expected.size()),
                          compiled.writeFastText(c.format, value, std::strlen(value), out, size));
                EXPECT_EQ(expected, out);
            }
        }
    }
}

TEST(TokenFormat, FormatsThatDoNotFitWriteTheDefaultWithoutTheirText)
{
    struct Case {
        const char* format;
        bool isText;
        const char* expected;  // of 42 or "dds"
    };
    // Given to snprintf, these would read a wrong or absent argument ("%s" takes the int for a
    // pointer, "%d%d" and "%*d" want a second one), write through one ("%n"), or lack a conversion
    // ("%5"). The value is written plainly instead and the format's literal text is dropped:
    // "%ld-" gives "42", not "42-".
    const Case cases[] = {
        {"%s", false, "42"}, {"%d%d", false, "42"}, {"%ld-", false, "42"}, {"%*d", false, "42"},
        {"%n", false, "42"}, {"%d", true, "dds"},   {"%5", true, "dds"},   {nullptr, false, "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format ? c.format : "(null)");
        const krDBMTokenFormat compiled = krDBMTokenFormat::compile(c.format, c.isText);
        EXPECT_EQ(krDBMTokenFormat::kFallback, compiled.getKind());
        char out[16];
        const int length = c.isText ? compiled.writeText(c.format, "dds", out, sizeof(out))
                                    : compiled.writeInt(c.format, 42, out, sizeof(out));
        EXPECT_EQ(static_cast<int>(std::strlen(c.expected)), length);
        EXPECT_STREQ(c.expected, out);
    }
}

TEST(TokenFormat, WrongKindOrNoRoomWritesNothingUsable)
{
    const krDBMTokenFormat intForm = krDBMTokenFormat::compile("%d", false);
    const krDBMTokenFormat textForm = krDBMTokenFormat::compile("%s", true);
    // Text put in beforehand tells an emptied buffer from an untouched one. A writer of the wrong
    // kind returns -1 and empties it, so a caller that ignores the result finds no stale text.
    char out[8] = "keep";
    EXPECT_EQ(-1, intForm.writeText("%d", "x", out, sizeof(out)));
    EXPECT_STREQ("", out);
    std::strcpy(out, "keep");
    EXPECT_EQ(-1, textForm.writeInt("%s", 1, out, sizeof(out)));
    EXPECT_STREQ("", out);
    std::strcpy(out, "keep");
    // With size 0 there is no room even for the terminator, so -1 is the only sign of failure. A
    // null buffer gives the same result whatever size is claimed.
    EXPECT_EQ(-1, intForm.writeInt("%d", 1, out, 0));
    EXPECT_STREQ("keep", out) << "a buffer of no characters is not touched";
    EXPECT_EQ(-1, intForm.writeInt("%d", 1, nullptr, 8));
}

}  // namespace
