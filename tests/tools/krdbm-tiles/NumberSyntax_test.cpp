// The one syntax of the command line's numbers: JSON's.
#include "NumberSyntax.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

using tiles::NumberSyntax;

// The range passed to the parser is that of int, so 2147483647 is taken while 2147483648 is
// refused, although a long long could hold it. Nothing is trimmed or skipped: a blank or a line
// break on either side refuses the whole text.
TEST(NumberSyntax, WholeNumbers)
{
    const struct {
        const char* text;
        bool taken;
        long long value;
    } cases[] = {
        {"0", true, 0},
        {"7", true, 7},
        {"256", true, 256},
        {"-3", true, -3},
        {"-0", true, 0},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0},  // beyond the range asked for
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"+4", false, 0},
        {" 4", false, 0},
        {"4 ", false, 0},
        {"4\n", false, 0},
        {"04", false, 0},
        {"0x10", false, 0},
        {"0b1", false, 0},
        {"1e3", false, 0},  // an exponent or a fraction makes no whole number
        {"4.0", false, 0},
        {"4.", false, 0},
        {"\xef\xbc\x94", false, 0},  // a full-width digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects -42, so a refused text that stored anything, even 0, would fail the
        // second check.
        long long value = -42;
        EXPECT_EQ(c.taken, NumberSyntax::parseInteger(c.text, INT_MIN, INT_MAX, &value));
        EXPECT_EQ(c.taken ? c.value : -42, value);
    }
}

// The two ends of the range differ: 1e309 is too large for a double and refused, while 1e-400 is
// too small and taken as 0. A point needs digits on both sides and an exponent needs digits after
// it, so .5, 5. and 1e are refused.
TEST(NumberSyntax, Numbers)
{
    const struct {
        const char* text;
        bool taken;
        double value;
    } cases[] = {
        {"0", true, 0.0},
        {"-20.5", true, -20.5},
        {"1.5e1", true, 15.0},
        {"1E+2", true, 100.0},
        {"2e-3", true, 0.002},
        {"-180", true, -180.0},
        // The smallest subnormal, and a value that rounds to zero.
        {"4.9e-324", true, 4.9e-324},
        {"1e-400", true, 0.0},
        {"1.7976931348623157e308", true, 1.7976931348623157e308},
        {"1e309", false, 0.0},
        {"-1e999", false, 0.0},
        {"", false, 0.0},
        {" 1", false, 0.0},
        {"1 ", false, 0.0},
        {"+1", false, 0.0},
        {".5", false, 0.0},
        {"5.", false, 0.0},
        {"01.5", false, 0.0},
        {"1e", false, 0.0},
        {"1e+", false, 0.0},
        {"0x1p3", false, 0.0},
        {"0x10", false, 0.0},
        {"nan", false, 0.0},
        {"inf", false, 0.0},
        {"Infinity", false, 0.0},
        {"1,5", false, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -42.0;
        EXPECT_EQ(c.taken, NumberSyntax::parseNumber(c.text, &value));
        // EXPECT_EQ compares doubles without tolerance, so a taken text must give exactly the
        // double in the table, down to the smallest subnormal.
        EXPECT_EQ(c.taken ? c.value : -42.0, value);
    }
}

}  // namespace
