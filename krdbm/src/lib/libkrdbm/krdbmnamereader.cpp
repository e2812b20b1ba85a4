#include "krdbmnamereader.h"

#include "krdbmfilenametokens.h"

#include <climits>
#include <cstring>

namespace {

// One token's text holds fewer characters than this (as when names are
// built).
const unsigned int kTokenCapacity = 100;
// Distinct values one number in a name can stand for: one per prefix of
// its digits, and the longest prefixes overflow an int.
const int kMaxCandidates = 48;

// The unknowns a name fixes. The north row becomes a row once the level,
// and so its number of rows, is known.
enum Unknown { kLevelValue, kColValue, kRowValue, kNorthRowValue, kNumUnknowns };

struct Reading {
    long long value[kNumUnknowns];
    bool known[kNumUnknowns];
};

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Text equality with "/" and "\" as one character: every backslash of a
// name becomes "/" in its path.
bool sameText(const char* a, const char* b, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (a[i] != b[i] && !(isSeparator(a[i]) && isSeparator(b[i])))
            return false;
    }
    return true;
}

bool fixesLevel(int token)
{
    return token == krDBMFilenameTokens::kLevel || token == krDBMFilenameTokens::kLevelR ||
           token == krDBMFilenameTokens::kLevelName || token == krDBMFilenameTokens::kNumTexelsX ||
           token == krDBMFilenameTokens::kNumTexelsY;
}

// The conversion character of an int token's format: the first letter after
// its '%' ("d" for a format that did not fit and is written as "%d").
char conversionOf(const char* format, const krDBMTokenFormat& compiled)
{
    if (compiled.getKind() == krDBMTokenFormat::kFallback || !format)
        return 'd';
    const char* percent = std::strchr(format, '%');
    for (const char* p = percent ? percent + 1 : format; *p != '\0'; ++p) {
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))
            return *p;
    }
    return 'd';
}

int digitValue(char c, int base)
{
    int digit = base;
    if (c >= '0' && c <= '9')
        digit = c - '0';
    else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
    return digit < base ? digit : -1;
}

// One item of the pattern: a literal piece or the index of a token.
struct Item {
    const char* literal;
    std::size_t literalLength;
    std::size_t token;
};

class Matcher {
public:
    Matcher(const krDBMNameReader::Pattern& pattern, krDBMNameReader::Grid& grid, const char* name,
            std::size_t length)
        : m_pattern(pattern), m_grid(grid), m_name(name), m_length(length), m_numItems(0), m_tries(0),
          m_found(false), m_outside(false), m_level(0), m_col(0), m_row(0), m_firstLevel(grid.firstLevel()),
          m_numLevels(grid.numLevels())
    {
    }

    // False when the lists do not have the parser's shape.
    bool prepare();
    void run()
    {
        Reading reading;
        for (int i = 0; i < kNumUnknowns; ++i) {
            reading.value[i] = 0;
            reading.known[i] = false;
        }
        match(0, 0, reading);
    }

    bool found() const { return m_found; }
    bool outside() const { return m_outside; }
    int level() const { return m_level; }
    int col() const { return m_col; }
    int row() const { return m_row; }

private:
    // True to stop: an address was found, or the tries are spent.
    bool match(std::size_t item, std::size_t position, const Reading& reading);
    bool matchToken(std::size_t item, std::size_t position, const Reading& reading);
    bool matchNumber(std::size_t item, std::size_t position, const Reading& reading, int token);
    bool matchText(std::size_t item, std::size_t position, const Reading& reading, const char* text,
                   int levelEntry);
    // The token's text in m_text matched at `position`: goes on after it.
    bool matchWritten(std::size_t item, std::size_t position, int written, const Reading& reading);
    bool complete(const Reading& reading);
    int candidates(std::size_t position, char conversion, long long* values) const;
    bool spent() { return ++m_tries > krDBMNameReader::kMaxTries; }

    const krDBMNameReader::Pattern& m_pattern;
    krDBMNameReader::Grid& m_grid;
    const char* m_name;
    std::size_t m_length;
    Item m_items[2 * krDBMNameReader::kMaxTokens + 1];
    std::size_t m_numItems;
    unsigned int m_tries;
    bool m_found;
    bool m_outside;
    int m_level;
    int m_col;
    int m_row;
    int m_firstLevel;
    int m_numLevels;
    char m_text[kTokenCapacity];
    char m_built[krDBMNameReader::kNameCapacity];
};

bool Matcher::prepare()
{
    std::size_t token = 0;
    for (std::size_t i = 0; i < m_pattern.numPieces; ++i) {
        if (m_numItems == sizeof(m_items) / sizeof(m_items[0]))
            return false;
        const char* piece = m_pattern.pieces[i];
        Item& item = m_items[m_numItems++];
        item.literal = piece;
        item.literalLength = piece ? std::strlen(piece) : 0;
        item.token = token;
        if (!piece && ++token > m_pattern.numTokens)
            return false;
    }
    return token == m_pattern.numTokens;
}

bool Matcher::match(std::size_t item, std::size_t position, const Reading& reading)
{
    // Literal pieces in a row need no recursion.
    while (item < m_numItems && m_items[item].literal) {
        const Item& piece = m_items[item];
        if (piece.literalLength > m_length - position ||
            !sameText(m_name + position, piece.literal, piece.literalLength))
            return false;
        position += piece.literalLength;
        ++item;
    }
    if (item == m_numItems)
        return position == m_length && complete(reading);
    return matchToken(item, position, reading);
}

bool Matcher::matchToken(std::size_t item, std::size_t position, const Reading& reading)
{
    const int token = m_pattern.tokens[m_items[item].token];
    switch (token) {
    case krDBMFilenameTokens::kLevelName:
        for (int entry = 0; entry < m_numLevels; ++entry) {
            const char* name = m_grid.levelName(entry);
            if (matchText(item, position, reading, name ? name : "", entry))
                return true;
        }
        return false;
    case krDBMFilenameTokens::kDsName:
    case krDBMFilenameTokens::kDsTitle:
    case krDBMFilenameTokens::kFileFormat: {
        const char* text = m_grid.tokenText(token);
        return matchText(item, position, reading, text ? text : "", -1);
    }
    default:
        return matchNumber(item, position, reading, token);
    }
}

bool Matcher::matchText(std::size_t item, std::size_t position, const Reading& reading, const char* text,
                        int levelEntry)
{
    if (spent())
        return true;
    const std::size_t index = m_items[item].token;
    const int written = m_pattern.compiled[index].writeText(m_pattern.formats[index], text, m_text, kTokenCapacity);
    if (levelEntry < 0)
        return matchWritten(item, position, written, reading);

    const long long level = static_cast<long long>(m_firstLevel) + levelEntry;
    if (reading.known[kLevelValue] && reading.value[kLevelValue] != level)
        return false;
    Reading next = reading;
    next.value[kLevelValue] = level;
    next.known[kLevelValue] = true;
    return matchWritten(item, position, written, next);
}

bool Matcher::matchWritten(std::size_t item, std::size_t position, int written, const Reading& reading)
{
    if (written < 0)
        return false;
    const std::size_t length = static_cast<std::size_t>(written);
    if (length > m_length - position || !sameText(m_name + position, m_text, length))
        return false;
    return match(item + 1, position + length, reading);
}

bool Matcher::matchNumber(std::size_t item, std::size_t position, const Reading& reading, int token)
{
    int unknown = -1;
    switch (token) {
    case krDBMFilenameTokens::kLevel:
    case krDBMFilenameTokens::kLevelR:
    case krDBMFilenameTokens::kNumTexelsX:
    case krDBMFilenameTokens::kNumTexelsY:
        unknown = kLevelValue;
        break;
    case krDBMFilenameTokens::kCol:
        unknown = kColValue;
        break;
    case krDBMFilenameTokens::kRow:
        unknown = kRowValue;
        break;
    case krDBMFilenameTokens::kRowR:
        unknown = kNorthRowValue;
        break;
    default:
        return false;  // coordinate tokens are not read back
    }

    const std::size_t index = m_items[item].token;
    const char* format = m_pattern.formats[index];
    const krDBMTokenFormat& compiled = m_pattern.compiled[index];
    long long values[kMaxCandidates];
    const int count = candidates(position, conversionOf(format, compiled), values);
    for (int i = 0; i < count; ++i) {
        if (spent())
            return true;
        const int value = static_cast<int>(values[i]);
        long long meaning = value;
        if (token == krDBMFilenameTokens::kLevelR) {
            meaning = static_cast<long long>(m_firstLevel) + m_numLevels - 1 - value;
        } else if (token == krDBMFilenameTokens::kNumTexelsX || token == krDBMFilenameTokens::kNumTexelsY) {
            // 1 << level for a level of 0 to 30; 0 fixes no level.
            if (value <= 0 || (value & (value - 1)) != 0)
                continue;
            meaning = 0;
            while ((1LL << meaning) != value)
                ++meaning;
        }
        if (reading.known[unknown] && reading.value[unknown] != meaning)
            continue;
        Reading next = reading;
        next.value[unknown] = meaning;
        next.known[unknown] = true;
        const int written = compiled.writeInt(format, value, m_text, kTokenCapacity);
        if (matchWritten(item, position, written, next))
            return true;
    }
    return false;
}

// The values a number written at `position` may have: one per prefix of its
// digits, longest first, after padding, a sign and a "0x" prefix. Each is
// written again by the caller, which keeps only those whose text is there.
int Matcher::candidates(std::size_t position, char conversion, long long* values) const
{
    const int base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
    const bool isUnsigned = conversion == 'o' || conversion == 'u' || conversion == 'x' || conversion == 'X';
    std::size_t i = position;
    while (i < m_length && m_name[i] == ' ')
        ++i;
    bool negative = false;
    if (i < m_length && (m_name[i] == '+' || m_name[i] == '-')) {
        negative = m_name[i] == '-';
        ++i;
    }
    if (negative && isUnsigned)
        return 0;
    const unsigned long long limit = isUnsigned ? UINT_MAX : negative ? 2147483648ULL : INT_MAX;

    // Digits from `i`, and after a "0x" prefix from `i + 2`.
    int count = 0;
    const std::size_t starts[] = {i, i + 2};
    const int numStarts = base == 16 && i + 2 < m_length && m_name[i] == '0' &&
                                  (m_name[i + 1] == 'x' || m_name[i + 1] == 'X')
                              ? 2
                              : 1;
    for (int s = numStarts - 1; s >= 0; --s) {
        long long prefixes[kMaxCandidates / 2];
        int numPrefixes = 0;
        prefixes[numPrefixes++] = 0;  // no digit at all ("%.0d" of 0)
        unsigned long long value = 0;
        for (std::size_t d = starts[s]; d < m_length && numPrefixes < kMaxCandidates / 2; ++d) {
            const int digit = digitValue(m_name[d], base);
            if (digit < 0)
                break;
            value = value * static_cast<unsigned long long>(base) + static_cast<unsigned long long>(digit);
            if (value > limit)
                break;
            // Leading zeros give the value 0 again.
            if (static_cast<long long>(value) != prefixes[numPrefixes - 1])
                prefixes[numPrefixes++] = static_cast<long long>(value);
        }
        for (int p = numPrefixes - 1; p >= 0; --p) {
            long long v = prefixes[p];
            if (isUnsigned)
                v = static_cast<int>(static_cast<unsigned int>(v));
            else if (negative)
                v = -v;
            values[count++] = v;
        }
    }
    return count;
}

bool Matcher::complete(const Reading& reading)
{
    long long level = reading.value[kLevelValue];
    if (!reading.known[kLevelValue]) {
        if (m_numLevels != 1)
            return false;
        level = m_firstLevel;
    }
    int rows = 0;
    int columns = 0;
    const bool hasDimensions = m_grid.levelDimensions(static_cast<int>(level), rows, columns);

    long long row = reading.value[kRowValue];
    if (!reading.known[kRowValue]) {
        if (reading.known[kNorthRowValue] && hasDimensions)
            row = static_cast<long long>(rows) - 1 - reading.value[kNorthRowValue];
        else if (!(hasDimensions && rows == 1))
            return false;
    }
    long long col = reading.value[kColValue];
    if (!reading.known[kColValue] && !(hasDimensions && columns == 1))
        return false;
    if (row < INT_MIN || row > INT_MAX)
        return false;

    const std::size_t length =
        m_grid.buildName(static_cast<int>(level), static_cast<int>(col), static_cast<int>(row), m_built);
    if (length != m_length || !sameText(m_built, m_name, m_length))
        return false;

    const bool inside = hasDimensions && level >= m_firstLevel && level - m_firstLevel < m_numLevels &&
                        col >= 0 && col < columns && row >= 0 && row < rows;
    if (inside || !m_outside) {
        m_level = static_cast<int>(level);
        m_col = static_cast<int>(col);
        m_row = static_cast<int>(row);
    }
    if (inside)
        m_found = true;
    else
        m_outside = true;
    return inside;
}

}  // namespace

bool krDBMNameReader::isInvertible(const Pattern& pattern, int numLevels, int maxRows, int maxColumns)
{
    if (pattern.numTokens > kMaxTokens || pattern.numPieces > 2 * kMaxTokens + 1 || numLevels <= 0)
        return false;
    bool level = numLevels == 1;
    bool col = maxColumns == 1;
    bool row = maxRows == 1;
    for (std::size_t i = 0; i < pattern.numTokens; ++i) {
        const int token = pattern.tokens[i];
        if (krDBMFilenameTokens::isCoordinate(token))
            return false;
        level = level || fixesLevel(token);
        col = col || token == krDBMFilenameTokens::kCol;
        row = row || token == krDBMFilenameTokens::kRow || token == krDBMFilenameTokens::kRowR;
    }
    return level && col && row;
}

krDBMNameReader::Result krDBMNameReader::read(const Pattern& pattern, Grid& grid, const char* name,
                                              std::size_t length, int& level, int& col, int& row)
{
    if (!name || length >= kNameCapacity)
        return kNoMatch;
    Matcher matcher(pattern, grid, name, length);
    if (!matcher.prepare())
        return kNotInvertible;
    matcher.run();
    if (!matcher.found() && !matcher.outside())
        return kNoMatch;
    level = matcher.level();
    col = matcher.col();
    row = matcher.row();
    return matcher.found() ? kFound : kOutsideGrid;
}
