/*
 * Splits a token's text into a name and up to three numbers in one pass from left to right, and
 * writes quadkeys bit by bit. The parser keeps its results in a local expression and copies it to
 * the caller only once the whole text has been used up, so a refused text leaves the caller's
 * expression as it was. No state is kept between calls.
 */
#include "krdbmtokenexpression.h"

#include "krdbmfilenametokens.h"

namespace {

// Nine digits give at most 999999999, so neither building the number in an int nor negating an
// offset can overflow.
const std::size_t kMaxDigits = 9;

// Reads 1 to kMaxDigits decimal digits from `i`; false when there are none
// or too many.
bool readNumber(const char* text, std::size_t length, std::size_t& i, int& value)
{
    const std::size_t start = i;
    value = 0;
    while (i < length && text[i] >= '0' && text[i] <= '9') {
        if (i - start == kMaxDigits)
            return false;
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    return i > start;
}

bool takesArithmetic(int token)
{
    return token == krDBMFilenameTokens::kLevel || token == krDBMFilenameTokens::kLevelR ||
           token == krDBMFilenameTokens::kCol || token == krDBMFilenameTokens::kRow ||
           token == krDBMFilenameTokens::kRowR;
}

}  // namespace

int krDBMTokenExpression::parse(const char* text, std::size_t length, krDBMTokenExpression& expression)
{
    if (!text)
        return -1;
    std::size_t nameLength = 0;
    while (nameLength < length && text[nameLength] != '/' && text[nameLength] != '%' &&
           text[nameLength] != '+' && text[nameLength] != '-')
        ++nameLength;
    const int token = krDBMFilenameTokens::find(text, nameLength);
    // A name without an operator ("COL") ends here too, so text[i] below is always inside the
    // text.
    if (nameLength == length || !takesArithmetic(token))
        return -1;

    krDBMTokenExpression parsed;
    std::size_t i = nameLength;
    if (text[i] == '/') {
        ++i;
        if (!readNumber(text, length, i, parsed.m_divisor) || parsed.m_divisor == 0)
            return -1;
    }
    if (i < length && text[i] == '%') {
        ++i;
        if (!readNumber(text, length, i, parsed.m_modulus) || parsed.m_modulus == 0)
            return -1;
    }
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        const bool negative = text[i] == '-';
        ++i;
        if (!readNumber(text, length, i, parsed.m_offset))
            return -1;
        if (negative)
            parsed.m_offset = -parsed.m_offset;
    }
    // Parts out of order or repeated end up here: "COL%1000/10" stops at the '/' with characters
    // left over.
    if (i != length)
        return -1;
    expression = parsed;
    return kArithmeticTokens + token;
}

bool krDBMTokenExpression::writeQuadkey(int level, long long col, long long row, char* out)
{
    out[0] = '\0';
    if (level < 0 || level > kMaxQuadkeyDigits)
        return false;
    const long long size = 1LL << level;
    if (col < 0 || col >= size || row < 0 || row >= size)
        return false;
    // Level 3, column 5 (101), row 3 (011) gives the digits 1, 2 and 3, so "123". Level 0 writes
    // no digit.
    for (int i = 0; i < level; ++i) {
        const int bit = level - 1 - i;
        out[i] = static_cast<char>('0' + ((col >> bit) & 1) + 2 * ((row >> bit) & 1));
    }
    out[level] = '\0';
    return true;
}
