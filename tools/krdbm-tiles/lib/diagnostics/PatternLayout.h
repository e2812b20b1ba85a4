#ifndef KRDBM_TILES_PATTERNLAYOUT_H
#define KRDBM_TILES_PATTERNLAYOUT_H

#include "krdbmtokenformat.h"

#include <string>
#include <vector>

namespace tiles {

class PatternProbe;

// The module's parse of a filename pattern laid over the pattern's text: the
// literal pieces and tokens in order, each with its offset in the pattern.
class PatternLayout {
public:
    struct Part {
        bool isToken = false;
        std::size_t offset = 0;  // of the piece, or of the token's "$"
        std::size_t length = 0;  // of the piece, or of "$(NAME)"
        std::string text;        // the piece, or "$(NAME)" as written
        // Tokens only:
        int token = -1;
        std::string format;      // the format the module keeps for it
        bool formatGiven = false;        // taken from the pattern, not the default
        std::size_t formatOffset = 0;    // of its "%", when given
        krDBMTokenFormat compiled;       // fallback: written with the default
    };

    // Reads the parse from a probe over the pattern. When the parse does
    // not lie over the text as expected, the layout is left empty and
    // aligned() is false.
    PatternLayout(PatternProbe& probe, const std::string& pattern);

    bool aligned() const { return m_aligned; }
    const std::string& pattern() const { return m_pattern; }
    const std::vector<Part>& parts() const { return m_parts; }

    // The format given in the pattern fits its token.
    static bool formatFits(const Part& part);

private:
    bool read(PatternProbe& probe);

    std::string m_pattern;
    std::vector<Part> m_parts;
    bool m_aligned;
};

}  // namespace tiles

#endif
