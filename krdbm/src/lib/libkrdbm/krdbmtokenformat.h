#ifndef KRDBM_TOKENFORMAT_H
#define KRDBM_TOKENFORMAT_H

#include "krdbmtokenexpression.h"

#include <climits>
#include <cstddef>
#include <cstring>

// The checked, compiled form of one token's printf-style format.
//
// A format fits a token when it holds exactly one conversion of the token's
// kind and nothing that could make the formatting read or write more than
// the one value:
//   int tokens:  "d i o u x X" with the flags "-+ #0" ('#' not with d, i, u),
//                a width and a precision;
//   text tokens: "s" with the flag "-", a width and a precision;
// widths and precisions of at most 99, no '*', no length modifier, no "%n";
// "%%" is a literal percent sign anywhere. Text around the conversion is
// literal. A format that does not fit is replaced by the token's default
// ("%d" or "%s"): its literal text is dropped too.
//
// "%d", "%Nd", "%0Nd" (int) and "%s" (text), each possibly followed by
// literal text, are written by a small formatter of their own; every other
// fitting format goes to snprintf with exactly one argument of its type.
// The formats are kept as offsets into the format text, so a compiled form
// stays valid for an equal copy of that text.
//
// A form also carries the arithmetic of its token (krDBMTokenExpression;
// none for a plain token), compiled with the pattern, so that one entry of
// the compiled list holds all that writing a token's value needs.
class krDBMTokenFormat {
public:
    enum Kind {
        kFastInt,   // "%d", "%Nd", "%0Nd", then literal text
        kFastText,  // "%s", then literal text
        kChecked,   // any other fitting format, through snprintf
        kFallback   // did not fit: written as the default format
    };

    static const int kMaxWidth = 99;

    // A fallback int format.
    krDBMTokenFormat();

    // Checks `format` (null counts as not fitting) for a text token
    // (`isText`) or an int token.
    static krDBMTokenFormat compile(const char* format, bool isText);

    Kind getKind() const { return m_kind; }
    const krDBMTokenExpression& getExpression() const { return m_expression; }
    void setExpression(const krDBMTokenExpression& expression) { m_expression = expression; }
    bool isText() const { return m_isText; }
    int getWidth() const { return m_width; }
    bool getZeroPad() const { return m_zeroPad; }

    // Writes the value as `format`, the text this form was compiled from (or
    // an equal copy of it), into `out` of `outSize` characters, terminator
    // included. Gives the length of the text written, or -1 when the text
    // does not fit or the value's kind is not the format's; `out` then holds
    // an empty text (nothing is written when `outSize` is 0).
    int writeInt(const char* format, int value, char* out, unsigned int outSize) const;
    int writeText(const char* format, const char* value, char* out, unsigned int outSize) const;

    // The forms written without snprintf: fast and fallback ones.
    bool isFastInt() const { return !m_isText && m_kind != kChecked; }
    bool isFastText() const { return m_isText && m_kind != kChecked; }

    // The longest text writeFastInt writes: a sign and ten digits, or the
    // width, then the literal text.
    std::size_t maxFastIntLength() const
    {
        const std::size_t digits = 11;
        const std::size_t width = static_cast<std::size_t>(m_width);
        return (width > digits ? width : digits) + m_literalLength;
    }

    // writeInt and writeText for a form that isFastInt() / isFastText(), a
    // non-null `out`, and (for forms with literal text) a non-null `format`;
    // writeFastText takes the value's length. Inline, for building names.
    int writeFastInt(const char* format, int value, char* out, unsigned int outSize) const
    {
        // The magnitude is taken in unsigned arithmetic so the most negative
        // int has one too. A fallback form has no width and no literal text.
        const bool negative = value < 0;
        unsigned int magnitude = negative ? 0u - static_cast<unsigned int>(value)
                                          : static_cast<unsigned int>(value);
        // Tile numbers are small: one or two comparisons for most of them.
        std::size_t numDigits = 1;
        while (magnitude >= kPowersOfTen[numDigits])
            ++numDigits;
        // The sign and digits, padded to the width.
        const std::size_t length = numDigits + (negative ? 1 : 0);
        const std::size_t width = static_cast<std::size_t>(m_width);
        const std::size_t fieldLength = length < width ? width : length;
        const std::size_t total = fieldLength + m_literalLength;
        if (total >= outSize || total > static_cast<std::size_t>(INT_MAX))
            return fail(out, outSize);

        char* p = out;
        char* const fieldEnd = out + fieldLength;
        if (!m_zeroPad) {
            for (; p + length < fieldEnd; ++p)
                *p = ' ';
        }
        if (negative)
            *p++ = '-';
        // The digits backwards, two at a time, then the zero padding down
        // to p.
        char* digit = fieldEnd;
        while (magnitude >= 100u) {
            const unsigned int pair = magnitude % 100u;
            magnitude /= 100u;
            digit -= 2;
            std::memcpy(digit, kDigitPairs + 2 * pair, 2);
        }
        if (magnitude >= 10u) {
            digit -= 2;
            std::memcpy(digit, kDigitPairs + 2 * magnitude, 2);
        } else {
            *--digit = static_cast<char>('0' + magnitude);
        }
        // Zeros in pairs too: a loop of single zeros becomes a memset call,
        // which costs more than the one or two zeros it writes.
        while (digit - p >= 2) {
            digit -= 2;
            std::memcpy(digit, kDigitPairs, 2);
        }
        if (digit != p)
            *--digit = '0';
        p = fieldEnd;
        if (m_literalLength > 0)
            p = copyLiteral(format, p);
        *p = '\0';
        return static_cast<int>(total);
    }

    int writeFastText(const char* format, const char* value, std::size_t length, char* out,
                      unsigned int outSize) const
    {
        const std::size_t total = length + m_literalLength;
        if (total >= outSize || total > static_cast<std::size_t>(INT_MAX))
            return fail(out, outSize);
        std::memcpy(out, value, length);
        char* p = out + length;
        if (m_literalLength > 0)
            p = copyLiteral(format, p);
        *p = '\0';
        return static_cast<int>(total);
    }

private:
    // "00" to "99", for writing two digits at once.
    static constexpr char kDigitPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    // kPowersOfTen[n] is the smallest number of n + 1 digits; the last one
    // is above every unsigned int, so a count of digits stops there.
    static constexpr unsigned long long kPowersOfTen[] = {
        1ULL,       10ULL,       100ULL,       1000ULL,       10000ULL,      100000ULL,
        1000000ULL, 10000000ULL, 100000000ULL, 1000000000ULL, 10000000000ULL};

    // Writes the literal text after a fast conversion; the end of it.
    char* copyLiteral(const char* format, char* out) const;

    // The result of a write that did not fit: an empty text and -1.
    static int fail(char* out, unsigned int outSize)
    {
        if (outSize > 0)
            out[0] = '\0';
        return -1;
    }

    Kind m_kind;
    bool m_isText;
    bool m_zeroPad;
    bool m_unsignedArg;
    // The literal text after a fast conversion has no "%%" and is copied
    // as it is.
    bool m_plainLiteral;
    int m_width;
    unsigned int m_literalOffset;
    // Characters the literal text writes ("%%" counts as one).
    unsigned int m_literalLength;
    krDBMTokenExpression m_expression;
};

#endif
