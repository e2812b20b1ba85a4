/*
 * Tests the string class: conversion, copying, appending, replacing and lowering. Null and empty
 * input both count as empty text, and the conversions never give null. Assignment and append also
 * accept text from the string's own buffer, so the tests hand a string, or a pointer into it, back
 * to itself.
 */
#include "zuString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(zuString, ConversionsGiveZeroTerminatedTextNeverNull)
{
    const zuString empty;
    const zuString fromNull(nullptr);
    for (const zuString* s : {&empty, &fromNull}) {
        EXPECT_STREQ("", s->c_str());
        EXPECT_STREQ("", s->c_pstr());
        EXPECT_STREQ("", static_cast<const char*>(*s));
        EXPECT_EQ(0u, s->length());
    }
    zuString text("abc");
    EXPECT_STREQ("abc", text.c_str());
    EXPECT_EQ(3u, text.length());
    text = nullptr;
    EXPECT_STREQ("", text.c_str());
}

TEST(zuString, AssignmentAndAppendCopyTheText)
{
    std::string source = "volume";
    zuString a(source.c_str());
    // Changing the source afterwards shows that a holds its own copy.
    source = "changed";
    zuString b(a);
    b += "/path";
    EXPECT_STREQ("volume", a.c_str());
    EXPECT_STREQ("volume/path", b.c_str());
    a = b;
    EXPECT_STREQ("volume/path", a.c_str());
    const zuString& same = a;
    a = same;
    EXPECT_STREQ("volume/path", a.c_str());
    a += a;
    EXPECT_STREQ("volume/pathvolume/path", a.c_str());
    // The source lies inside the buffer being replaced: skipping the 7 characters of "volume/"
    // leaves "pathvolume/path". Overwriting the buffer before the copy could lose that text.
    a = a.c_str() + 7;  // a part of its own text
    EXPECT_STREQ("pathvolume/path", a.c_str());
    a += a.c_str();
    EXPECT_STREQ("pathvolume/pathpathvolume/path", a.c_str());
    a += nullptr;
    a += "";
    EXPECT_EQ(std::strlen(a.c_str()), a.length());
}

TEST(zuString, ReplaceEveryOccurrenceLeftToRight)
{
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    // Matches do not overlap, and the search goes on behind the inserted text: "aba" with "a" to
    // "aa" ends as "aabaa" instead of growing for ever. A null or empty pattern changes nothing,
    // and a null replacement deletes the match.
    const Case cases[] = {
        {"a\\b\\c", "\\", "/", "a/b/c"},
        {"aaaa", "aa", "b", "bb"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "b", "", "ac"},
        {"abc", "b", nullptr, "ac"},
        {"abc", "x", "y", "abc"},
        {"abc", "", "y", "abc"},
        {"abc", nullptr, "y", "abc"},
        {"abc", "abc", "", ""},
        {"$(A)$(A)", "$(A)", "long value", "long valuelong value"},
        {"aba", "a", "aa", "aabaa"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << (c.from ? c.from : "(null)"));
        zuString s(c.text);
        s.replace(c.from, c.to);
        EXPECT_STREQ(c.expected, s.c_str());
        EXPECT_EQ(std::strlen(c.expected), s.length());
    }
}

TEST(zuString, ToLowerChangesAsciiLettersOnly)
{
    zuString s("MiXeD 123 _ZZ\xC4");
    s.toLower();
    EXPECT_STREQ("mixed 123 _zz\xC4", s.c_str());
    zuString empty;
    empty.toLower();
    EXPECT_STREQ("", empty.c_str());
}

}  // namespace
