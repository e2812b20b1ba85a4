#ifndef KRDBM_TOKENFORMAT_H
#define KRDBM_TOKENFORMAT_H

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

    // Writes the value as `format`, the text this form was compiled from,
    // into `out` of `outSize` characters, terminator included. False when the
    // text does not fit or the value's kind is not the format's; `out` then
    // holds an empty text (nothing is written when `outSize` is 0).
    bool writeInt(const char* format, int value, char* out, unsigned int outSize) const;
    bool writeText(const char* format, const char* value, char* out, unsigned int outSize) const;

private:
    Kind m_kind;
    bool m_isText;
    bool m_zeroPad;
    bool m_unsignedArg;
    int m_width;
    unsigned int m_literalOffset;
};

#endif
