/*
 * Records where each line starts, then answers a position by stepping along its line from the
 * previous answer, kept in m_line, m_column and m_offset. Another line or a smaller column
 * restarts at the line's beginning.
 */
#include "tms/TextPositions.h"

namespace tiles {

TextPositions::TextPositions(const std::string& text) : m_text(text)
{
    m_lineStarts.push_back(0);
    for (std::size_t at = 0; at < text.size(); ++at) {
        // In a CR LF pair only the LF starts a new line, so the pair counts once.
        if (text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n')))
            m_lineStarts.push_back(at + 1);
    }
}

std::size_t TextPositions::offsetOf(std::size_t line, std::size_t column)
{
    if (line == 0)
        return 0;
    if (line > m_lineStarts.size())
        return m_text.size();
    if (line != m_line || column < m_column) {
        m_line = line;
        m_column = 1;
        m_offset = m_lineStarts[line - 1];
    }
    for (; m_column < column && m_offset < m_text.size() && m_text[m_offset] != '\n' && m_text[m_offset] != '\r';
         ++m_column) {
        // One code point: its lead byte and the continuation bytes after it.
        ++m_offset;
        while (m_offset < m_text.size() && (static_cast<unsigned char>(m_text[m_offset]) & 0xC0) == 0x80)
            ++m_offset;
    }
    return m_offset;
}

}  // namespace tiles
