/*
 * Walks the probe's parse and the pattern's text side by side, moving one offset forward only over
 * text that has been matched. The constructor runs the walk once, and the parts are copies, so the
 * probe is not needed afterwards. One mismatch rejects the whole layout, since every later offset
 * would be in doubt.
 */
#include "diagnostics/PatternLayout.h"
#include "diagnostics/PatternProbe.h"
#include "krdbmfilenametokens.h"
#include "krdbmtokenexpression.h"

#include <cstring>

namespace tiles {

PatternLayout::PatternLayout(PatternProbe& probe, const std::string& pattern) : m_pattern(pattern), m_aligned(false)
{
    m_aligned = read(probe);
    // A failed walk has already stored the parts before the mismatch.
    if (!m_aligned)
        m_parts.clear();
}

bool PatternLayout::formatFits(const Part& part)
{
    // Applies to tokens only, as read() leaves a literal piece's compiled format at its default.
    return part.compiled.getKind() != krDBMTokenFormat::kFallback;
}

// A piece is copied from the pattern as it stands. A token's format is
// either its default (then the "$" follows at once) or the pattern's text
// from a "%" up to the "$"; the token itself is "$", one opening character,
// the name and ")".
bool PatternLayout::read(PatternProbe& probe)
{
    std::size_t offset = 0;
    // Counts tokens alone, because formats and token numbers are indexed without the literal
    // pieces between them.
    int tokenIndex = 0;
    for (int i = 0; i < probe.numPieces(); ++i) {
        Part part;
        const char* piece = probe.piece(i);
        if (piece) {
            part.offset = offset;
            part.text = piece;
            part.length = part.text.size();
            if (m_pattern.compare(offset, part.length, part.text) != 0)
                return false;
            offset += part.length;
            m_parts.push_back(std::move(part));
            continue;
        }
        const char* format = probe.format(tokenIndex);
        part.token = probe.tokenNumber(tokenIndex);
        ++tokenIndex;
        // A token with arithmetic is written as its expression ("COL/1000").
        const int valueToken = krDBMTokenExpression::valueTokenOf(part.token);
        const char* name = krDBMFilenameTokens::getName(valueToken);
        if (!format || !name)
            return false;
        part.isToken = true;
        part.format = format;
        if (offset < m_pattern.size() && m_pattern[offset] == '%') {
            if (m_pattern.compare(offset, part.format.size(), part.format) != 0)
                return false;
            part.formatGiven = true;
            part.formatOffset = offset;
            offset += part.format.size();
        }
        std::size_t nameLength = std::strlen(name);
        // For "$(COL/1000)" at offset 0 the ")" is found at 10, so the name is the 8 characters
        // from 2 and the part is 11 long.
        if (valueToken != part.token) {
            const std::size_t close = m_pattern.find(')', offset + 2);
            krDBMTokenExpression expression;
            if (close == std::string::npos || offset + 2 > m_pattern.size() ||
                krDBMTokenExpression::parse(m_pattern.c_str() + offset + 2, close - (offset + 2), expression) !=
                    part.token)
                return false;
            name = m_pattern.c_str() + offset + 2;
            nameLength = close - (offset + 2);
        }
        part.offset = offset;
        part.length = nameLength + 3;
        // The length test comes first, as it keeps the indexing and compare after it within the
        // pattern.
        if (offset + part.length > m_pattern.size() || m_pattern[offset] != '$' ||
            m_pattern.compare(offset + 2, nameLength, name, nameLength) != 0 || m_pattern[offset + 2 + nameLength] != ')')
            return false;
        part.text = m_pattern.substr(offset, part.length);
        part.compiled = krDBMTokenFormat::compile(format, krDBMFilenameTokens::isText(valueToken));
        offset += part.length;
        m_parts.push_back(std::move(part));
    }
    // Text left over means the parse does not account for the whole pattern.
    return offset == m_pattern.size();
}

}  // namespace tiles
