#ifndef KRDBM_TILES_NUMBERSYNTAX_H
#define KRDBM_TILES_NUMBERSYNTAX_H

#include <string>

namespace tiles {

// The one syntax of every number on the command line (--jobs, --levels,
// --within, resolve's LEVEL COL ROW): JSON's, the syntax of the record
// file's numbers. Decimal digits, an optional leading "-", no leading zero
// (but "0" itself), no "+", no spaces, no hex or octal form; a number where
// a fraction may stand can also have a fraction (".5" after a digit) and an
// exponent ("e-3", "E+7").
class NumberSyntax {
public:
    // A whole number (no fraction, no exponent) from `min` to `max`.
    static bool parseInteger(const std::string& text, long long min, long long max, long long* value);
    // A number whose value a double holds: one beyond the largest double is
    // refused, one closer to zero than the smallest normal double gives the
    // nearest double (a subnormal such as 4.9e-324, or 0).
    static bool parseNumber(const std::string& text, double* value);

    // What parseInteger takes, for messages: "a whole number from 1 to 256
    // (decimal digits)".
    static std::string integerRule(long long min, long long max);
};

}  // namespace tiles

#endif
