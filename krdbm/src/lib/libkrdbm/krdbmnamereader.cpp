#include "krdbmnamereader.h"

#include "krdbmfilenametokens.h"
#include "krdbmtokenexpression.h"

#include <climits>
#include <cstring>

namespace {

// One token's text holds fewer characters than this (as when names are
// built).
const unsigned int kTokenCapacity = krDBMLimits::kTokenCapacity;
// Distinct values one number in a name can stand for: one per prefix of
// its digits, and the longest prefixes overflow an int.
const int kMaxCandidates = 48;

// Tokens with division or remainder on one value ("COL/1000000",
// "COL/1000%1000", "COL%1000") read back together: at most this many.
const int kMaxGroups = 4;

// The unknowns a name fixes. The level counted back and the north row
// become a level and a row once the level (and so its number of rows) is
// known.
enum Unknown { kLevelValue, kLevelRValue, kColValue, kRowValue, kNorthRowValue, kNumUnknowns };

// One token's share of a value: (value / divisor) % modulus (modulus 0:
// none).
struct Group {
    int divisor;
    int modulus;
    long long value;
};

// What a name says of one unknown: its value, or groups of its digits.
struct Part {
    bool known;
    long long value;
    int numGroups;
    Group groups[kMaxGroups];
};

struct Reading {
    Part part[kNumUnknowns];
};

bool setValue(Part& part, long long value)
{
    if (part.known && part.value != value)
        return false;
    part.known = true;
    part.value = value;
    return true;
}

bool addGroup(Part& part, int divisor, int modulus, long long value)
{
    for (int i = 0; i < part.numGroups; ++i) {
        if (part.groups[i].divisor == divisor && part.groups[i].modulus == modulus)
            return part.groups[i].value == value;
    }
    if (part.numGroups == kMaxGroups)
        return false;
    part.groups[part.numGroups++] = Group{divisor, modulus, value};
    return true;
}

// True when the groups together give the whole value: sorted by divisor,
// the first divides by 1, each one's divisor times modulus is the next
// one's divisor, and the last has no modulus. The value then is the sum of each group times its divisor
// (in `value` when not null; groups whose value lies outside their modulus
// give none).
bool joinGroups(const Group* groups, int numGroups, long long* value)
{
    if (numGroups == 0)
        return false;
    Group sorted[kMaxGroups] = {};
    for (int i = 0; i < numGroups; ++i) {
        int at = i;
        while (at > 0 && sorted[at - 1].divisor > groups[i].divisor) {
            sorted[at] = sorted[at - 1];
            --at;
        }
        sorted[at] = groups[i];
    }
    if (sorted[0].divisor != 1)
        return false;
    long long sum = 0;
    for (int i = 0; i < numGroups; ++i) {
        const Group& group = sorted[i];
        const bool last = i + 1 == numGroups;
        if (last ? group.modulus != 0
                 : group.modulus == 0 || static_cast<long long>(group.divisor) * group.modulus != sorted[i + 1].divisor)
            return false;
        if (value && (group.value < 0 || (group.modulus != 0 && group.value >= group.modulus)))
            return false;
        sum += group.value * group.divisor;
    }
    if (value)
        *value = sum;
    return true;
}

// The value of an unknown a name fixes: given whole, or joined from groups.
bool resolve(const Part& part, long long& value)
{
    if (part.known) {
        value = part.value;
        return true;
    }
    return joinGroups(part.groups, part.numGroups, &value);
}

// The unknown a number token's value (before any arithmetic) stands for.
int unknownOf(int valueToken)
{
    switch (valueToken) {
    case krDBMFilenameTokens::kLevel:
    case krDBMFilenameTokens::kNumTexelsX:
    case krDBMFilenameTokens::kNumTexelsY:
        return kLevelValue;
    case krDBMFilenameTokens::kLevelR:
        return kLevelRValue;
    case krDBMFilenameTokens::kCol:
        return kColValue;
    case krDBMFilenameTokens::kRow:
        return kRowValue;
    case krDBMFilenameTokens::kRowR:
        return kNorthRowValue;
    default:
        return -1;
    }
}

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
    Matcher(const krDBMNameReader::Pattern& pattern, const krDBMNameReader::Grid& grid, const char* name,
            std::size_t length)
        : m_pattern(pattern), m_grid(grid), m_name(name), m_length(length), m_numItems(0), m_tries(0),
          m_found(false), m_outside(false), m_level(0), m_col(0), m_row(0), m_firstLevel(grid.firstLevel),
          m_numLevels(grid.numLevels)
    {
    }

    // False when the lists do not have the parser's shape.
    bool prepare();
    void run()
    {
        Reading reading;
        for (Part& part : reading.part) {
            part.known = false;
            part.value = 0;
            part.numGroups = 0;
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
    bool matchQuadkey(std::size_t item, std::size_t position, const Reading& reading, int token);
    bool matchText(std::size_t item, std::size_t position, const Reading& reading, const char* text,
                   int levelEntry);
    // The token's text in m_text matched at `position`: goes on after it.
    bool matchWritten(std::size_t item, std::size_t position, int written, const Reading& reading);
    bool complete(const Reading& reading);
    int candidates(std::size_t position, char conversion, long long* values) const;
    bool spent() { return ++m_tries > krDBMNameReader::kMaxTries; }

    const krDBMNameReader::Pattern& m_pattern;
    const krDBMNameReader::Grid& m_grid;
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
            const char* name = m_grid.levelName(m_grid.context, entry);
            if (matchText(item, position, reading, name ? name : "", entry))
                return true;
        }
        return false;
    case krDBMFilenameTokens::kDsName:
    case krDBMFilenameTokens::kDsTitle:
    case krDBMFilenameTokens::kFileFormat: {
        const char* text = m_grid.tokenText(m_grid.context, token);
        return matchText(item, position, reading, text ? text : "", -1);
    }
    case krDBMFilenameTokens::kQuadkey:
    case krDBMFilenameTokens::kQuadkeyR:
        return matchQuadkey(item, position, reading, token);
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

    Reading next = reading;
    if (!setValue(next.part[kLevelValue], static_cast<long long>(m_firstLevel) + levelEntry))
        return false;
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
    const int valueToken = krDBMTokenExpression::valueTokenOf(token);
    const int unknown = unknownOf(valueToken);
    if (unknown < 0)
        return false;  // coordinate tokens are not read back

    const std::size_t index = m_items[item].token;
    const char* format = m_pattern.formats[index];
    const krDBMTokenFormat& compiled = m_pattern.compiled[index];
    const krDBMTokenExpression& expression = compiled.getExpression();
    const bool whole = expression.getDivisor() == 1 && expression.getModulus() == 0;
    long long values[kMaxCandidates];
    const int count = candidates(position, conversionOf(format, compiled), values);
    for (int i = 0; i < count; ++i) {
        if (spent())
            return true;
        const int value = static_cast<int>(values[i]);
        long long meaning = value;
        bool fixesValue = true;
        if (valueToken == krDBMFilenameTokens::kNumTexelsX || valueToken == krDBMFilenameTokens::kNumTexelsY) {
            // 1 << level for a level of 0 to 30; 0 (written for any other
            // level) fixes no level: the name written again decides.
            if (value < 0 || (value & (value - 1)) != 0)
                continue;
            fixesValue = value != 0;
            meaning = 0;
            while (fixesValue && (1LL << meaning) != value)
                ++meaning;
        }
        meaning -= expression.getOffset();
        Reading next = reading;
        Part& part = next.part[unknown];
        if (fixesValue && !(whole ? setValue(part, meaning)
                                  : addGroup(part, expression.getDivisor(), expression.getModulus(), meaning)))
            continue;
        const int written = compiled.writeInt(format, value, m_text, kTokenCapacity);
        if (matchWritten(item, position, written, next))
            return true;
    }
    return false;
}

// A quadkey: each run of its digits, longest first, after any padding.
bool Matcher::matchQuadkey(std::size_t item, std::size_t position, const Reading& reading, int token)
{
    std::size_t start = position;
    while (start < m_length && m_name[start] == ' ')
        ++start;
    int run = 0;
    while (run < krDBMTokenExpression::kMaxQuadkeyDigits && start + static_cast<std::size_t>(run) < m_length &&
           m_name[start + static_cast<std::size_t>(run)] >= '0' && m_name[start + static_cast<std::size_t>(run)] <= '3')
        ++run;

    const std::size_t index = m_items[item].token;
    char digits[krDBMTokenExpression::kMaxQuadkeyDigits + 1];
    for (int level = run; level >= 0; --level) {
        if (spent())
            return true;
        long long col = 0;
        long long row = 0;
        for (int i = 0; i < level; ++i) {
            const int digit = m_name[start + static_cast<std::size_t>(i)] - '0';
            digits[i] = m_name[start + static_cast<std::size_t>(i)];
            col = 2 * col + (digit & 1);
            row = 2 * row + (digit >> 1);
        }
        digits[level] = '\0';
        Reading next = reading;
        const int rowUnknown = token == krDBMFilenameTokens::kQuadkeyR ? kNorthRowValue : kRowValue;
        if (!setValue(next.part[kLevelValue], level) || !setValue(next.part[kColValue], col) ||
            !setValue(next.part[rowUnknown], row))
            continue;
        const int written =
            m_pattern.compiled[index].writeText(m_pattern.formats[index], digits, m_text, kTokenCapacity);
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
    long long level = 0;
    long long levelBack = 0;
    if (resolve(reading.part[kLevelValue], level)) {
        // given
    } else if (resolve(reading.part[kLevelRValue], levelBack)) {
        level = static_cast<long long>(m_firstLevel) + m_numLevels - 1 - levelBack;
    } else if (m_numLevels == 1) {
        level = m_firstLevel;
    } else {
        return false;
    }
    if (level < INT_MIN || level > INT_MAX)
        return false;
    int rows = 0;
    int columns = 0;
    const bool hasDimensions = m_grid.levelDimensions(m_grid.context, static_cast<int>(level), rows, columns);

    long long row = 0;
    long long northRow = 0;
    if (resolve(reading.part[kRowValue], row)) {
        // given
    } else if (resolve(reading.part[kNorthRowValue], northRow) && hasDimensions) {
        row = static_cast<long long>(rows) - 1 - northRow;
    } else if (!(hasDimensions && rows == 1)) {
        return false;
    }
    long long col = 0;
    if (!resolve(reading.part[kColValue], col) && !(hasDimensions && columns == 1))
        return false;
    if (row < INT_MIN || row > INT_MAX || col < INT_MIN || col > INT_MAX)
        return false;

    const std::size_t length =
        m_grid.buildName(m_grid.context, static_cast<int>(level), static_cast<int>(col), static_cast<int>(row), m_built);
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

bool krDBMNameReader::isInvertible(const Pattern& pattern, int firstLevel, int numLevels, int maxRows,
                                   int maxColumns)
{
    if (pattern.numTokens > kMaxTokens || pattern.numPieces > 2 * kMaxTokens + 1 || numLevels <= 0)
        return false;
    // Per unknown: whether a token gives it whole, and the groups of
    // arithmetic tokens that give parts of it.
    Part parts[kNumUnknowns];
    for (Part& part : parts) {
        part.known = false;
        part.numGroups = 0;
    }
    for (std::size_t i = 0; i < pattern.numTokens; ++i) {
        const int token = pattern.tokens[i];
        if (krDBMFilenameTokens::isCoordinate(token))
            return false;
        if (token == krDBMFilenameTokens::kLevelName || token == krDBMFilenameTokens::kQuadkey ||
            token == krDBMFilenameTokens::kQuadkeyR) {
            parts[kLevelValue].known = true;
            parts[kColValue].known = parts[kColValue].known || token != krDBMFilenameTokens::kLevelName;
            parts[kRowValue].known = parts[kRowValue].known || token != krDBMFilenameTokens::kLevelName;
            continue;
        }
        const int valueToken = krDBMTokenExpression::valueTokenOf(token);
        // A texel count (1 << level) tells the level only for levels 0 to
        // 30, and 0 stands for every other: it fixes the level only where
        // every level of the grid lies within that range.
        if ((valueToken == krDBMFilenameTokens::kNumTexelsX || valueToken == krDBMFilenameTokens::kNumTexelsY) &&
            (firstLevel < 0 || static_cast<long long>(firstLevel) + numLevels - 1 > 30))
            continue;
        const int unknown = unknownOf(valueToken);
        if (unknown < 0)
            continue;
        const krDBMTokenExpression& expression = pattern.compiled[i].getExpression();
        if (expression.getDivisor() == 1 && expression.getModulus() == 0)
            parts[unknown].known = true;
        else if (!addGroup(parts[unknown], expression.getDivisor(), expression.getModulus(), 0))
            return false;
    }
    const auto fixed = [&parts](int unknown) {
        return parts[unknown].known || joinGroups(parts[unknown].groups, parts[unknown].numGroups, nullptr);
    };
    const bool level = numLevels == 1 || fixed(kLevelValue) || fixed(kLevelRValue);
    const bool col = maxColumns == 1 || fixed(kColValue);
    const bool row = maxRows == 1 || fixed(kRowValue) || fixed(kNorthRowValue);
    return level && col && row;
}

krDBMNameReader::Result krDBMNameReader::read(const Pattern& pattern, const Grid& grid, const char* name,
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
