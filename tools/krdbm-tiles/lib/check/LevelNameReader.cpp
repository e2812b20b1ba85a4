/*
 * Turns a dataset's file name pattern into a list of texts and numbers and matches names against
 * it to recover column and row. prepare builds the items, compares names written from them with
 * the dataset's own paths and only then compiles them into steps; it must succeed before a name
 * can be read. start consumes a directory's text once and records where the pattern continues, and
 * the reads carry on from there. An empty item list is the mark of a reader that is not ready.
 */
#include "check/LevelNameReader.h"
#include "krdbmdefs.h"
#include "session/HostGridDataset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tiles {

namespace {

// Token numbers of the module's table (getFilenameTokenEnum).
const int kLevel = 0;
const int kLevelName = 3;
const int kColumn = 4;
const int kRow = 5;
const int kLevelR = 14;
const int kDatasetName = 15;
const int kDatasetTitle = 16;
const int kFileFormat = 19;
const int kRowR = 20;

// The width of a decimal form: 0 for "%d", N for "%0Nd" (N from 1 to 9);
// -1 for any other form.
int decimalWidth(const std::string& format)
{
    if (format == "%d")
        return 0;
    if (format.size() == 4 && format[0] == '%' && format[1] == '0' && format[2] >= '1' && format[2] <= '9' &&
        format[3] == 'd')
        return format[2] - '0';
    return -1;
}

std::string decimal(long long value, int width)
{
    char text[32];
    // The width is a minimum: 7 with width 3 gives "007", with width 0 "7", and 1234 with width 3
    // keeps all its digits.
    std::snprintf(text, sizeof text, "%0*lld", width, value);
    return text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

void LevelNameReader::addText(const std::string& text)
{
    // Adjacent texts become one item, because readSteps expects at most one text between two
    // numbers.
    if (!m_items.empty() && m_items.back().kind == Item::kText)
        m_items.back().text += text;
    else
        m_items.push_back({Item::kText, text, 0});
}

bool LevelNameReader::prepare(HostGridDataset& dataset, int level, int columns, int rows,
                              const std::string& directory)
{
    // Cleared before anything can fail, so a reader used for an earlier level does not stay ready
    // with that level's pattern.
    m_items.clear();
    m_steps.clear();
    m_texts.clear();
    m_columns = columns;
    m_rows = rows;
    if (columns <= 0 || rows <= 0)
        return false;
    for (const HostGridDataset::PatternPiece& piece : dataset.patternPieces()) {
        if (!piece.isToken) {
            addText(piece.text);
            continue;
        }
        const int width = decimalWidth(piece.text);
        const bool text = piece.text == "%s";
        switch (piece.token) {
        case kColumn:
        case kRow:
        case kRowR:
            // Emptying the items on each failure is what makes ready() false.
            if (width < 0)
                return m_items.clear(), false;
            m_items.push_back(
                {piece.token == kColumn ? Item::kColumn : piece.token == kRow ? Item::kRow : Item::kNorthRow, "",
                 width});
            break;
        case kLevel:
        case kLevelR:
            if (width < 0)
                return m_items.clear(), false;
            // kLevelR counts from the other end: with first level 0 and 5 levels, level 1 is
            // written as 0 + 5 - 1 - 1 = 3. The level is fixed here, so it becomes plain text.
            addText(decimal(piece.token == kLevel
                                ? level
                                : static_cast<long long>(dataset.getFirstLevel()) + dataset.getNumLevels() - level - 1,
                            width));
            break;
        case kLevelName:
        case kDatasetName:
        case kDatasetTitle:
        case kFileFormat:
            if (!text)
                return m_items.clear(), false;
            addText(piece.token == kLevelName     ? dataset.levelName(level)
                    : piece.token == kDatasetName ? dataset.getDatasetName()
                    : piece.token == kDatasetTitle ? dataset.getDatasetTitle()
                                                   : dataset.fileFormat().c_str());
            break;
        default:
            return m_items.clear(), false;
        }
    }
    // Each number ends where a character that is no digit follows.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // Without this the end of a number would be ambiguous: column 1 followed by the text
        // "0.png" gives "10.png", which would be read as column 10.
        if (m_items[i].kind != Item::kText &&
            (i + 1 < m_items.size() && (m_items[i + 1].kind != Item::kText || isDigit(m_items[i + 1].text[0]))))
            return m_items.clear(), false;
    }
    // Names the module builds, for tiles at the corners and inside.
    const int tiles[][2] = {{0, 0}, {columns - 1, rows - 1}, {columns / 2, rows / 3}, {columns / 3, rows - 1}};
    for (const auto& tile : tiles) {
        char path[4096];
        // The whole path must match, directory included, so a wrong `directory` also leaves the
        // reader not ready.
        if (dataset.getCandidatePath(level, tile[0], tile[1], 0, path, sizeof path) != KR_SUCCESS ||
            directory + write(tile[0], tile[1]) != path)
            return m_items.clear(), false;
    }
    compile();
    return true;
}

void LevelNameReader::compile()
{
    for (const Item& item : m_items) {
        // The text's position is taken before its characters are appended. Items "3/", column,
        // "/", row, ".png" give m_texts "3//.png" with texts at 0, 2 and 3. Width 0 becomes a
        // minimum of 1 digit.
        Step step{Step::kText, 0, static_cast<unsigned char>(std::max(item.width, 1)), m_texts.size(),
                  item.text.size()};
        if (item.kind == Item::kText)
            m_texts += item.text;
        else
            step.kind = item.kind == Item::kNorthRow ? Step::kNorthNumber : Step::kNumber;
        step.axis = item.kind == Item::kColumn ? 0 : 1;
        m_steps.push_back(step);
    }
}

std::string LevelNameReader::write(int column, int row) const
{
    std::string name;
    for (const Item& item : m_items) {
        switch (item.kind) {
        case Item::kText:
            name += item.text;
            break;
        case Item::kColumn:
            name += decimal(column, item.width);
            break;
        case Item::kRow:
            name += decimal(row, item.width);
            break;
        case Item::kNorthRow:
            // With 8 rows, row 2 is written as 5; readNumber applies the same formula to get back
            // from 5 to 2.
            name += decimal(static_cast<long long>(m_rows) - 1 - row, item.width);
            break;
        }
    }
    return name;
}

bool LevelNameReader::knownPrefix(const std::string& text) const
{
    // Only the leading text counts: a prefix that reaches into the first number differs between
    // tiles and is refused.
    return !m_items.empty() && m_items[0].kind == Item::kText && m_items[0].text.compare(0, text.size(), text) == 0 &&
           m_items[0].text.size() >= text.size();
}

LevelNameReader::Start LevelNameReader::start(const char* directory, std::size_t length) const
{
    // `possible` is false until the whole directory has matched, so each early return before that
    // rules out its names.
    Start start;
    // A number at the end would go on in the names.
    if (!ready() || (length > 0 && directory[length - 1] != '/'))
        return start;
    std::size_t at = 0;
    std::size_t step = 0;
    // Example: for the pattern "3/", column, "/r", row, ".png", the directory "3/12/" matches
    // "3/", reads column 12 and matches one character of "/r". It stops at step 2 with offset 1.
    for (; at < length; ++step) {
        // The directory goes on after the pattern has ended, so it lies too deep for a tile.
        if (step == m_steps.size())
            return start;
        const Step& item = m_steps[step];
        if (item.kind != Step::kText) {
            if (!readNumber(item, directory, length, at, start.values, start.seen))
                return start;
            continue;
        }
        // The directory may end inside a text; only the part it covers is compared, and `offset`
        // marks where the names take over.
        const std::size_t size = std::min(item.length, length - at);
        if (std::memcmp(directory + at, m_texts.data() + item.text, size) != 0)
            return start;
        at += size;
        if (size < item.length) {
            start.offset = size;
            break;
        }
    }
    start.possible = true;
    start.step = step;
    // The quick form: what is left is a text (maybe none), then numbers of
    // axes the directory did not give, each followed by a text.
    std::size_t next = step;
    if (next < m_steps.size() && m_steps[next].kind == Step::kText) {
        // These pointers lead into m_texts, so a Start must not be used after its reader is
        // destroyed or prepared again.
        start.quickTexts[0] = m_texts.data() + m_steps[next].text + start.offset;
        start.quickLengths[0] = m_steps[next].length - start.offset;
        ++next;
    } else {
        start.quickTexts[0] = m_texts.data();
    }
    const std::size_t numbers = (m_steps.size() - next) / 2;
    // From here on a return leaves quickNumbers at 0, and read falls back to readSteps, which
    // handles the remaining forms.
    if ((m_steps.size() - next) % 2 != 0 || numbers < 1 || numbers > 2)
        return start;
    bool axes[2] = {start.seen[0], start.seen[1]};
    for (std::size_t k = 0; k < numbers; ++k) {
        const Step& number = m_steps[next + 2 * k];
        const Step& text = m_steps[next + 2 * k + 1];
        // readQuick overwrites an axis without comparing, so a column or row that occurs twice has
        // to go through readNumber.
        if (number.kind == Step::kText || text.kind != Step::kText || axes[number.axis])
            return start;
        axes[number.axis] = true;
        start.quick[k].minDigits = number.minDigits;
        start.quick[k].axis = number.axis;
        start.quick[k].north = number.kind == Step::kNorthNumber;
        start.quickTexts[k + 1] = m_texts.data() + text.text;
        start.quickLengths[k + 1] = text.length;
    }
    start.limits[0] = m_columns;
    start.limits[1] = m_rows;
    // Set last, since a nonzero count tells read that all the quick fields are filled.
    start.quickNumbers = static_cast<int>(numbers);
    return start;
}

bool LevelNameReader::read(const char* name, std::size_t length, int& column, int& row, std::size_t known) const
{
    Start start;
    start.possible = ready();
    // `known` characters of the first text count as already matched, so reading starts inside step
    // 0.
    start.offset = known;
    return read(start, name, length, column, row);
}

bool LevelNameReader::readNumber(const Step& step, const char* name, std::size_t length, std::size_t& at,
                                 long long values[2], bool seen[2]) const
{
    long long number = nametext::numberAt(step.minDigits, name, length, at);
    if (number < 0)
        return false;
    // Converted before the comparison below, so that a row and a north row in one name can be
    // checked against each other: with 8 rows, "2" and "5" agree.
    if (step.kind == Step::kNorthNumber)
        number = static_cast<long long>(m_rows) - 1 - number;
    // A pattern may repeat an axis, once in a directory and again in the file name; a name whose
    // two values differ belongs to no tile.
    if (seen[step.axis] && values[step.axis] != number)
        return false;
    seen[step.axis] = true;
    values[step.axis] = number;
    return true;
}

bool LevelNameReader::readSteps(const Start& start, const char* name, std::size_t length, int& column,
                                int& row) const
{
    if (!start.possible)
        return false;
    // A level without a column (row) token has one column (row): others
    // would share its names, and such levels are not read back.
    long long values[2] = {start.values[0], start.values[1]};
    bool seen[2] = {start.seen[0], start.seen[1]};
    std::size_t offset = start.offset;
    std::size_t at = 0;
    const char* const texts = m_texts.data();
    const Step* step = m_steps.data() + start.step;
    const Step* const end = m_steps.data() + m_steps.size();
    // The rest of the text where the reading starts inside it.
    if (step != end && step->kind == Step::kText && offset > 0) {
        // Only the text's remainder is expected in the name: offset 1 in "/r" leaves "r".
        const std::size_t size = step->length - offset;
        if (length < size || !nametext::sameText(name, texts + step->text + offset, size))
            return false;
        at = size;
        ++step;
    }
    // Texts and numbers take turns (prepare merges texts that follow each
    // other and takes no number right after another).
    if (step != end && step->kind == Step::kText) {
        if (length - at < step->length || !nametext::sameText(name + at, texts + step->text, step->length))
            return false;
        at += step->length;
        ++step;
    }
    while (step != end) {
        if (!readNumber(*step, name, length, at, values, seen))
            return false;
        // A pattern may end with a number, with no text left to compare.
        if (++step == end)
            break;
        if (length - at < step->length || !nametext::sameText(name + at, texts + step->text, step->length))
            return false;
        at += step->length;
        ++step;
    }
    // Leftover characters, as in "5.png.tmp", are refused. The range check comes before the
    // narrowing to int and also catches a north number that is too large: 9 of 8 rows gives -2.
    if (at != length || values[0] < 0 || values[0] >= m_columns || values[1] < 0 || values[1] >= m_rows)
        return false;
    column = static_cast<int>(values[0]);
    row = static_cast<int>(values[1]);
    return true;
}

}  // namespace tiles
