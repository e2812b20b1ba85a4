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
        if (format[i] == '.') {
            ++i;
            int precision = 0;
            if (!readNumber(format, i, precision))
                return false;
            c.hasPrecision = true;
        }
        c.type = format[i];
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

char* writeLiteral(const char* literal, char* out)
{
    for (std::size_t i = 0; literal[i] != '\0'; ++i) {
        if (literal[i] == '%' && literal[i + 1] == '%')
            ++i;
        *out++ = literal[i];
    }
    return out;
}

bool clearOut(char* out, unsigned int outSize)
{
    if (outSize > 0)
        out[0] = '\0';
    return false;
}

// snprintf's result as success: the whole text fitted.
bool fitted(int written, char* out, unsigned int outSize)
{
    if (written < 0 || static_cast<unsigned int>(written) >= outSize)
        return clearOut(out, outSize);
    return true;
}

}  // namespace

krDBMTokenFormat::krDBMTokenFormat()
    : m_kind(kFallback),
      m_isText(false),
      m_zeroPad(false),
      m_unsignedArg(false),
      m_width(0),
      m_literalOffset(0)
{
}

krDBMTokenFormat krDBMTokenFormat::compile(const char* format, bool isText)
{
    krDBMTokenFormat compiled;
    compiled.m_isText = isText;
    Conversion c;
    if (!format || !scan(format, isText, c))
        return compiled;

    compiled.m_literalOffset = static_cast<unsigned int>(c.end);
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
        compiled.m_unsignedArg = isOneOf(c.type, "ouxX");
    }
    return compiled;
}

bool krDBMTokenFormat::writeInt(const char* format, int value, char* out, unsigned int outSize) const
{
    if (!out || outSize == 0)
        return false;
    if (m_isText || (!format && m_kind != kFallback))
        return clearOut(out, outSize);

    if (m_kind == kChecked) {
        const int written = m_unsignedArg
            ? std::snprintf(out, outSize, format, static_cast<unsigned int>(value))
            : std::snprintf(out, outSize, format, value);
        return fitted(written, out, outSize);
    }

    // The decimal digits, least significant first; the magnitude is taken
    // in unsigned arithmetic so the most negative int has one too.
    char digits[16];
    std::size_t numDigits = 0;
    const bool negative = value < 0;
    unsigned int magnitude = negative ? 0u - static_cast<unsigned int>(value)
                                      : static_cast<unsigned int>(value);
    do {
        digits[numDigits++] = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0u);

    const char* literal = m_kind == kFastInt ? format + m_literalOffset : "";
    const std::size_t length = numDigits + (negative ? 1 : 0);
    const std::size_t width = m_kind == kFastInt ? static_cast<std::size_t>(m_width) : 0;
    const std::size_t padding = width > length ? width - length : 0;
    if (padding + length + literalLength(literal) >= outSize)
        return clearOut(out, outSize);

    char* p = out;
    if (!m_zeroPad) {
        std::memset(p, ' ', padding);
        p += padding;
    }
    if (negative)
        *p++ = '-';
    if (m_zeroPad) {
        std::memset(p, '0', padding);
        p += padding;
    }
    while (numDigits > 0)
        *p++ = digits[--numDigits];
    p = writeLiteral(literal, p);
    *p = '\0';
    return true;
}

bool krDBMTokenFormat::writeText(const char* format, const char* value, char* out,
                                 unsigned int outSize) const
{
    if (!out || outSize == 0)
        return false;
    if (!m_isText || (!format && m_kind != kFallback))
        return clearOut(out, outSize);
    if (!value)
        value = "";

    if (m_kind == kChecked)
        return fitted(std::snprintf(out, outSize, format, value), out, outSize);

    const char* literal = m_kind == kFastText ? format + m_literalOffset : "";
    const std::size_t length = std::strlen(value);
    if (length + literalLength(literal) >= outSize)
        return clearOut(out, outSize);
    std::memcpy(out, value, length);
    char* p = writeLiteral(literal, out + length);
    *p = '\0';
    return true;
}
