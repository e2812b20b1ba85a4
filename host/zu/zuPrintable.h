#ifndef ZU_PRINTABLE_H
#define ZU_PRINTABLE_H

#include "zu_export.h"

#include <cstddef>
#if !ZU_CRT_ONLY
#include <string>
#endif

// Text from outside the program (a record file, a file name) made safe to
// show on a terminal or in a one-line message: control characters (U+0000
// to U+001F, U+007F to U+009F) are written as \u00XX, the invisible format
// characters (Unicode's category Cf, among them the bidirectional controls
// such as U+202E, which reorder the rest of a line, and the line and
// paragraph separators U+2028 and U+2029) as \uXXXX (\UXXXXXXXX above
// U+FFFF), and bytes that are not well-formed UTF-8 as \xHH; everything
// else, other characters of UTF-8 included, stays as it is. A text that is already printable is unchanged,
// so escaping twice changes nothing more.
class ZU_EXPORT zuPrintable {
public:
    // Writes the printable form of the `length` bytes at `text` into `out`,
    // cut after the last whole character or escape that fits `outSize` - 1
    // characters, always zero-terminated when `outSize` > 0. Returns the
    // length of the whole printable form, as snprintf does.
    static std::size_t escape(const char* text, std::size_t length, char* out, std::size_t outSize);

#if !ZU_CRT_ONLY
    // The printable form as a string, built on the caller's side.
    static std::string text(const std::string& text)
    {
        // Most texts need no escape: one pass, unless the room runs out.
        std::string printable(text.size() + 16, '\0');
        std::size_t size = escape(text.data(), text.size(), &printable[0], printable.size());
        if (size >= printable.size()) {
            printable.assign(size + 1, '\0');
            size = escape(text.data(), text.size(), &printable[0], printable.size());
        }
        printable.resize(size);
        return printable;
    }
#endif
};

#endif
