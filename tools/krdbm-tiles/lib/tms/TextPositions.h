#ifndef KRDBM_TILES_TEXTPOSITIONS_H
#define KRDBM_TILES_TEXTPOSITIONS_H

#include <cstddef>
#include <string>
#include <vector>

namespace tiles {

// The byte offsets in one text of the positions an XML reader gives: lines
// from 1, each ended by CR LF, CR or LF; characters from 1 on their line,
// each a code point of UTF-8. Positions asked in the order of the text cost
// one pass over it in all, however long its lines.
class TextPositions {
public:
    // `text` must outlive this.
    explicit TextPositions(const std::string& text);
    // Line 0 is the offset 0; a position past the end of its line, or a line
    // past the end of the text, stops there.
    std::size_t offsetOf(std::size_t line, std::size_t column);

private:
    const std::string& m_text;
    std::vector<std::size_t> m_lineStarts;
    // The position asked last, from where the next one on its line is found.
    std::size_t m_line = 0;
    std::size_t m_column = 1;
    std::size_t m_offset = 0;
};

}  // namespace tiles

#endif
