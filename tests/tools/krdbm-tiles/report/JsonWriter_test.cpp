// The JSON the reports are written in: strings escaped (and bytes that are
// no UTF-8 replaced), numbers that read back as written, and the layout of
// nested and one-line containers.
#include "report/JsonWriter.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

namespace {

using tiles::JsonWriter;

// What `write` makes of an empty writer's stream.
std::string written(const std::function<void(JsonWriter&)>& write)
{
    // The text is taken while the writer is still alive, so each case sees just what its calls
    // have put into the stream and nothing that the end of the writer might add.
    std::ostringstream out;
    JsonWriter json(out);
    write(json);
    return out.str();
}

// Each text is written twice, as a lone value and as the key of a one-member object, and both must
// come out with the same escapes.
TEST(JsonWriter, EscapesWhatAStringMayNotHoldAsItIs)
{
    // The expected text includes the outer quotes. Strings with a NUL are built with an explicit
    // length, since construction from a plain literal would stop at the NUL. The literal with 0xff
    // is split before the "b", which would otherwise be read as one more hex digit of the escape.
    const struct {
        const char* what;
        std::string text;
        std::string json;
    } cases[] = {
        {"plain text", "tiles/0/1.png", "\"tiles/0/1.png\""},
        {"empty", "", "\"\""},
        {"a quote", "say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a backslash", "C:\\tiles", "\"C:\\\\tiles\""},
        {"a newline and a tab", "a\nb\tc", "\"a\\nb\\tc\""},
        {"other control characters", std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
        {"a NUL", std::string("a\0b", 3), "\"a\\u0000b\""},
        {"UTF-8, as it is", "Z\xc3\xbcrich \xe2\x82\xac", "\"Z\xc3\xbcrich \xe2\x82\xac\""},
        {"a byte that is no UTF-8", "a\xff" "b", "\"a\xef\xbf\xbd" "b\""},
        {"a sequence cut short", "a\xc3", "\"a\xef\xbf\xbd\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.json, written([&c](JsonWriter& json) { json.value(c.text); }));
        // A key (a C string, so without a NUL) is escaped the same way.
        if (c.text.find('\0') != std::string::npos)
            continue;
        // c.json brings its own quotes, so plain text gives a line of two spaces, "tiles/0/1.png",
        // a colon and 1. The text with a NUL was skipped above because c_str() would end the key
        // after "a".
        EXPECT_EQ("{\n  " + c.json + ": 1\n}", written([&c](JsonWriter& json) {
                      json.beginObject();
                      json.member(c.text.c_str(), 1);
                      json.endObject();
                  }));
    }
}

TEST(JsonWriter, WritesWholeNumbersAtTheirLimits)
{
    // The limits show that no value passes through a narrower or differently signed type:
    // ULLONG_MAX is above LLONG_MAX and would come out as -1 from a signed 64-bit number.
    EXPECT_EQ("-2147483648", written([](JsonWriter& json) { json.value(INT_MIN); }));
    EXPECT_EQ("2147483647", written([](JsonWriter& json) { json.value(INT_MAX); }));
    EXPECT_EQ("-9223372036854775808", written([](JsonWriter& json) { json.value(LLONG_MIN); }));
    EXPECT_EQ("18446744073709551615", written([](JsonWriter& json) { json.value(ULLONG_MAX); }));
    // long and unsigned long are types of their own beside int and long long, so these two calls
    // also need value() to take them without ambiguity.
    EXPECT_EQ("0", written([](JsonWriter& json) { json.value(0UL); }));
    EXPECT_EQ("-1", written([](JsonWriter& json) { json.value(-1L); }));
}

// A double is written in the shortest text that reads back as the same
// number; one that is not finite, which JSON cannot hold, as null.
TEST(JsonWriter, WritesFractionsThatReadBackExactly)
{
    // The numbers cover fractions with no exact binary form (0.1 and a third), a very large one,
    // the smallest subnormal (5e-324) and a whole number of nine digits, which a stream's default
    // six digits would cut to 1.23457e+08.
    const double numbers[] = {0.1, -180.0, 1.0 / 3.0, 1e300, 5e-324, 20037508.342789244, 123456789.0};
    for (const double number : numbers) {
        SCOPED_TRACE(number);
        const std::string text = written([number](JsonWriter& json) { json.value(number); });
        // The comparison is exact, not near: one lost digit that changes the last bit of the
        // double fails it.
        EXPECT_EQ(number, nlohmann::json::parse(text).get<double>()) << text;
    }
    // Reading back would also accept 0.10000000000000001, which is the same double, so the
    // shortest form is pinned by its text.
    EXPECT_EQ("0.1", written([](JsonWriter& json) { json.value(0.1); }));
    const double notFinite[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::nan("")};
    // These are compared as text because a NaN is unequal even to itself.
    for (const double number : notFinite)
        EXPECT_EQ("null", written([number](JsonWriter& json) { json.value(number); }));
}

TEST(JsonWriter, WritesBooleansAndNulls)
{
    EXPECT_EQ("[\n  true,\n  false,\n  null,\n  null\n]", written([](JsonWriter& json) {
                  json.beginArray();
                  json.value(true);
                  json.value(false);
                  json.null();
                  // The cast makes the null pointer a C string, so an absent text handed to
                  // value() must give the same null as null() does.
                  json.value(static_cast<const char*>(nullptr));
                  json.endArray();
              }));
}

TEST(JsonWriter, IndentsNestedContainersAndKeepsOneLineOnesOnTheirLine)
{
    const struct {
        const char* what;
        std::function<void(JsonWriter&)> write;
        const char* json;
    } cases[] = {
        {"empty containers", [](JsonWriter& json) {
             // An empty container closes right behind its opening bracket, with no line break or
             // indent between them.
             json.beginObject();
             json.key("a");
             json.beginArray();
             json.endArray();
             json.key("o");
             json.beginObject();
             json.endObject();
             json.endObject();
         },
         "{\n  \"a\": [],\n  \"o\": {}\n}"},
        {"nested objects and arrays", [](JsonWriter& json) {
             // Indents grow by two spaces a depth: "levels" stands at 2, the array's entries at 4
             // and the inner "level" at 6.
             json.beginObject();
             json.member("n", 1);
             json.key("levels");
             json.beginArray();
             json.beginObject();
             json.member("level", 0);
             json.endObject();
             // A plain value after a closed object needs the array's own comma, so the writer must
             // return to the array's state when the object ends.
             json.value(2);
             json.endArray();
             json.endObject();
         },
         "{\n  \"n\": 1,\n  \"levels\": [\n    {\n      \"level\": 0\n    },\n    2\n  ]\n}"},
        {"one-line objects in a list", [](JsonWriter& json) {
             json.beginArray();
             for (int i = 0; i < 2; ++i) {
                 json.beginObject(true);
                 json.member("level", i);
                 json.member("found", i == 1);
                 json.endObject();
             }
             json.endArray();
         },
         "[\n  {\"level\": 0, \"found\": false},\n  {\"level\": 1, \"found\": true}\n]"},
        {"containers inside a one-line one stay on its line", [](JsonWriter& json) {
             // Only the outer object asks for one line. The array and the object inside are opened
             // without the flag and must take it over from their parent.
             json.beginObject(true);
             json.key("origin");
             json.beginArray();
             json.value(1);
             json.value(2);
             json.endArray();
             json.key("inner");
             json.beginObject();
             json.member("x", "y");
             json.endObject();
             json.endObject();
         },
         "{\"origin\": [1, 2], \"inner\": {\"x\": \"y\"}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = written(c.write);
        EXPECT_EQ(c.json, text);
        // With exceptions switched off, text that does not parse gives a discarded value, so a bad
        // case fails here and the loop goes on.
        EXPECT_FALSE(nlohmann::json::parse(text, nullptr, false).is_discarded());
    }
}

// Every document begins with the members that say what wrote it, and ends
// with a newline.
TEST(JsonWriter, ADocumentSaysWhatWroteIt)
{
    const std::string text = written([](JsonWriter& json) {
        // beginDocument() leaves the root object open for further members. The single endObject()
        // closes it and finish() comes last; the cases above, which end without finish(), have no
        // newline at their end.
        json.beginDocument("check");
        json.member("tiles", 3);
        json.endObject();
        json.finish();
    });
    // back() on an empty string is undefined, hence the assertion that stops the test first.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ('\n', text.back());
    const nlohmann::json document = nlohmann::json::parse(text);
    EXPECT_EQ(tiles::kJsonSchemaVersion, document.at("schemaVersion").get<int>());
    EXPECT_EQ(KRDBM_TILES_VERSION, document.at("version").get<std::string>());
    EXPECT_EQ("check", document.at("command").get<std::string>());
    EXPECT_EQ(3, document.at("tiles").get<int>());
    // Parsing loses the order and the layout of the members, so the start is compared as text. The
    // 1 is spelled out here, so a new value of kJsonSchemaVersion needs this line changed too.
    EXPECT_EQ(0u, text.find("{\n  \"schemaVersion\": 1,\n  \"version\": "));
}

}  // namespace
