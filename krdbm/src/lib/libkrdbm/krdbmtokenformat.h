#ifndef KRDBM_TOKENFORMAT_H
#define KRDBM_TOKENFORMAT_H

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
        std::size_t numDigits = 1;
        for (unsigned int rest = magnitude; rest >= 10u; rest /= 10u)
            ++numDigits;
        const std::size_t length = numDigits + (negative ? 1 : 0);
        const std::size_t width = static_cast<std::size_t>(m_width);
        std::size_t padding = width > length ? width - length : 0;
        const std::size_t total = padding + length + m_literalLength;
        if (total >= outSize || total > static_cast<std::size_t>(INT_MAX))
            return fail(out, outSize);

        char* p = out;
        if (!m_zeroPad) {
            for (; padding > 0; --padding)
                *p++ = ' ';
        }
        if (negative)
            *p++ = '-';
        // The digits backwards, then the zero padding that is left: once the
        // magnitude is 0 the loop writes '0's.
        char* const first = p;
        p += padding + numDigits;
        char* digit = p;
        do {
            *--digit = static_cast<char>('0' + magnitude % 10u);
            magnitude /= 10u;
        } while (digit != first);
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
};

#endif
