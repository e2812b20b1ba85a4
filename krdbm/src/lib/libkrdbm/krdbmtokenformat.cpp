/*
 * Checks a printf-style format once and then writes values with it many times. Compiling scans the
 * format and sorts it into a fast form, a form for snprintf or the fallback; the writers choose
 * their path by that kind alone and don't check the format again. They must therefore be given the
 * same text that was compiled, because the form holds only offsets and lengths into it. Text that
 * does not fit the buffer is never left cut short: the result is -1 and an empty text.
 */
#include "krdbmtokenformat.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// What one scan of a format found.
struct Conversion {
    std::size_t start = 0;  // position of its '%'
    std::size_t end = 0;    // one past its conversion character
    char type = '\0';
    bool zeroFlag = false;
    bool otherFlags = false;
    bool alternateFlag = false;
    bool hasPrecision = false;
    int width = 0;
};

// Reads at most kMaxWidth as a decimal number; false when it is larger.
bool readNumber(const char* text, std::size_t& i, int& value)
{
    value = 0;
    bool fits = true;
    while (text[i] >= '0' && text[i] <= '9') {
        // Once the number is too large it stops growing, so a long run of digits cannot overflow;
        // the digits are still passed over.
        if (fits) {
            value = value * 10 + (text[i] - '0');
            if (value > krDBMTokenFormat::kMaxWidth)
                fits = false;
        }
        ++i;
    }
    return fits;
}

bool isOneOf(char c, const char* set)
{
    // strchr also finds the terminator of `set`, so without the first test the end of a format
    // would count as a member.
    return c != '\0' && std::strchr(set, c) != nullptr;
}

// True when `format` holds exactly one conversion that fits the kind.
bool scan(const char* format, bool isText, Conversion& found)
{
    int conversions = 0;
    std::size_t i = 0;
    while (format[i] != '\0') {
        if (format[i] != '%') {
            ++i;
            continue;
        }
        if (format[i + 1] == '%') {
            i += 2;
            continue;
        }
        // A second conversion would make snprintf read an argument that is not passed.
        if (++conversions > 1)
            return false;
        Conversion c;
        c.start = i++;
        while (isOneOf(format[i], isText ? "-" : "-+ #0")) {
            if (format[i] == '0')
                c.zeroFlag = true;
            else
                c.otherFlags = true;
            if (format[i] == '#')
                c.alternateFlag = true;
            ++i;
        }
        // A width starts with 1..9: a leading 0 is a flag, and no flag of
        // text conversions.
        if (format[i] >= '1' && format[i] <= '9' && !readNumber(format, i, c.width))
            return false;
        // A '.' without digits is accepted and means precision 0, as in printf.
        if (format[i] == '.') {
            ++i;
            int precision = 0;
            if (!readNumber(format, i, precision))
                return false;
            c.hasPrecision = true;
        }
        c.type = format[i];
        // A format that breaks off ("%5") has '\0' as its type and fails here, before `i` could
        // step past the terminator.
        if (!isOneOf(c.type, isText ? "s" : "diouxX"))
            return false;
        // '#' has no defined meaning for decimal conversions.
        if (c.alternateFlag && isOneOf(c.type, "diu"))
            return false;
        c.end = ++i;
        found = c;
    }
    return conversions == 1;
}

// Length of literal text with every "%%" counted as one character.
std::size_t literalLength(const char* literal)
{
    std::size_t length = 0;
    for (std::size_t i = 0; literal[i] != '\0'; ++i, ++length) {
        if (literal[i] == '%' && literal[i + 1] == '%')
            ++i;
    }
    return length;
}

// Writes no terminator; the caller puts it at the returned end.
char* writeLiteral(const char* literal, char* out)
{
    for (std::size_t i = 0; literal[i] != '\0'; ++i) {
        if (literal[i] == '%' && literal[i + 1] == '%')
            ++i;
        *out++ = literal[i];
    }
    return out;
}

int clearOut(char* out, unsigned int outSize)
{
    if (outSize > 0)
        out[0] = '\0';
    return -1;
}

// snprintf's result: the length when the whole text fitted, else -1.
int fitted(int written, char* out, unsigned int outSize)
{
    // snprintf returns the length the whole text needs without its terminator, so a result equal
    // to outSize is already cut: "1234" in 4 characters gives 4 and is refused.
    if (written < 0 || static_cast<unsigned int>(written) >= outSize)
        return clearOut(out, outSize);
    return written;
}

}  // namespace

krDBMTokenFormat::krDBMTokenFormat()
    : m_kind(kFallback),
      m_isText(false),
      m_zeroPad(false),
      m_unsignedArg(false),
      m_plainLiteral(true),
      m_width(0),
      m_literalOffset(0),
      m_literalLength(0)
{
}

krDBMTokenFormat krDBMTokenFormat::compile(const char* format, bool isText)
{
    krDBMTokenFormat compiled;
    compiled.m_isText = isText;
    Conversion c;
    if (!format || !scan(format, isText, c))
        return compiled;

    // The fast forms keep only the literal text after the conversion, so a format with text in
    // front ("z%d") has to go through snprintf.
    const bool atStart = c.start == 0;
    if (isText) {
        const bool plain = atStart && c.width == 0 && !c.hasPrecision && !c.otherFlags;
        compiled.m_kind = plain ? kFastText : kChecked;
    } else if (atStart && c.type == 'd' && !c.otherFlags && !c.hasPrecision) {
        compiled.m_kind = kFastInt;
        compiled.m_width = c.width;
        compiled.m_zeroPad = c.zeroFlag;
    } else {
        compiled.m_kind = kChecked;
        // These conversions take an unsigned int, so writeInt must cast the value before passing
        // it on.
        compiled.m_unsignedArg = isOneOf(c.type, "ouxX");
    }
    if (compiled.m_kind != kChecked) {
        const char* literal = format + c.end;
        const std::size_t length = literalLength(literal);
        compiled.m_literalOffset = static_cast<unsigned int>(c.end);
        compiled.m_literalLength = static_cast<unsigned int>(length);
        // The lengths differ only when a "%%" is present: "%d%%.png" has 6 characters after the
        // conversion but writes 5, and so needs the slower copy.
        compiled.m_plainLiteral = length == std::strlen(literal);
    }
    return compiled;
}

char* krDBMTokenFormat::copyLiteral(const char* format, char* out) const
{
    const char* literal = format + m_literalOffset;
    if (!m_plainLiteral)
        return writeLiteral(literal, out);
    std::memcpy(out, literal, m_literalLength);
    return out + m_literalLength;
}

int krDBMTokenFormat::writeInt(const char* format, int value, char* out, unsigned int outSize) const
{
    if (!out || outSize == 0)
        return -1;
    // A fallback form may come without a format, since its literal length is 0 and the text is
    // never read.
    if (m_isText || (!format && m_kind != kFallback))
        return clearOut(out, outSize);

    if (m_kind == kChecked) {
        const int written = m_unsignedArg
            ? std::snprintf(out, outSize, format, static_cast<unsigned int>(value))
            : std::snprintf(out, outSize, format, value);
        return fitted(written, out, outSize);
    }

    return writeFastInt(format, value, out, outSize);
}

int krDBMTokenFormat::writeText(const char* format, const char* value, char* out,
                                unsigned int outSize) const
{
    if (!out || outSize == 0)
        return -1;
    if (!m_isText || (!format && m_kind != kFallback))
        return clearOut(out, outSize);
    if (!value)
        value = "";

    if (m_kind == kChecked)
        return fitted(std::snprintf(out, outSize, format, value), out, outSize);

    return writeFastText(format, value, std::strlen(value), out, outSize);
}
