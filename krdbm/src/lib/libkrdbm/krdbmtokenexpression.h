#ifndef KRDBM_TOKENEXPRESSION_H
#define KRDBM_TOKENEXPRESSION_H

#include <cstddef>

// Integer arithmetic on a number token: the value of "LEVEL", "LEVEL_R",
// "COL", "ROW" or "ROW_R", divided, taken modulo and offset, in this order:
//
//   expression := name [ "/" divisor ] [ "%" modulus ] [ ("+" | "-") offset ]
//
// with at least one of the three parts, and each number written in 1 to 9
// decimal digits (divisor and modulus at least 1). "COL/1000%1000" is the
// column's thousands, "COL%1000" its last three digits, "ROW_R+1" the row
// from the north edge counted from 1. Division truncates toward zero, as C
// does; a result outside the int range is written "**". Anything else
// between a token's parentheses is no expression (and stays text).
//
// Compiled once, when the pattern is parsed, and kept beside the token's
// format, so names are built without parsing.
class krDBMTokenExpression {
public:
    // The token numbers a host reads for a token with arithmetic:
    // kArithmeticTokens + the number of the token it computes from.
    static const int kArithmeticTokens = 100;

    // The token whose value a token computes from: the token itself, or
    // for a token with arithmetic the one the arithmetic applies to.
    static int valueTokenOf(int token)
    {
        return token >= kArithmeticTokens ? token - kArithmeticTokens : token;
    }

    // No arithmetic: the plain token.
    krDBMTokenExpression() : m_divisor(1), m_modulus(0), m_offset(0) {}

    // The token number of the `length` characters at `text` read as an
    // expression (kArithmeticTokens + the number of the token it computes
    // from), with the expression in `expression`; -1 when they are none.
    static int parse(const char* text, std::size_t length, krDBMTokenExpression& expression);

    bool isPlain() const { return m_divisor == 1 && m_modulus == 0 && m_offset == 0; }
    int getDivisor() const { return m_divisor; }
    // 0: no modulus.
    int getModulus() const { return m_modulus; }
    int getOffset() const { return m_offset; }

    // The expression's value for the token's value.
    long long apply(long long value) const
    {
        value /= m_divisor;
        if (m_modulus != 0)
            value %= m_modulus;
        return value + m_offset;
    }

    // The quadkey of a tile: `level` digits, each the column's bit plus 2
    // times the row's bit, from the highest bit (the coarsest split) down.
    // With the row counted from the north edge this is the usual web
    // quadkey ("QUADKEY_R"). Written into `out` (at least
    // kMaxQuadkeyDigits + 1 characters) with its terminator; false (and an
    // empty text) for a level outside 0 to kMaxQuadkeyDigits or a column or
    // row outside 0 to 2^level - 1.
    static const int kMaxQuadkeyDigits = 30;
    static bool writeQuadkey(int level, long long col, long long row, char* out);

private:
    int m_divisor;
    int m_modulus;
    int m_offset;
};

#endif
