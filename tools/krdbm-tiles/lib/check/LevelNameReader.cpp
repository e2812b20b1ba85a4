#include "check/LevelNameReader.h"
#include "krdbmdefs.h"
#include "session/HostGridDataset.h"

#include <algorithm>
#include <climits>
#include <cstdio>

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
    if (!m_items.empty() && m_items.back().kind == Item::kText)
        m_items.back().text += text;
    else
        m_items.push_back({Item::kText, text, 0});
}

bool LevelNameReader::prepare(HostGridDataset& dataset, int level, int columns, int rows,
                              const std::string& directory)
{
    m_items.clear();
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
        if (m_items[i].kind != Item::kText &&
            (i + 1 < m_items.size() && (m_items[i + 1].kind != Item::kText || isDigit(m_items[i + 1].text[0]))))
            return m_items.clear(), false;
    }
    // Names the module builds, for tiles at the corners and inside.
    const int tiles[][2] = {{0, 0}, {columns - 1, rows - 1}, {columns / 2, rows / 3}, {columns / 3, rows - 1}};
    for (const auto& tile : tiles) {
        char path[4096];
        if (dataset.getCandidatePath(level, tile[0], tile[1], 0, path, sizeof path) != KR_SUCCESS ||
            directory + write(tile[0], tile[1]) != path)
            return m_items.clear(), false;
    }
    return true;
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
            name += decimal(static_cast<long long>(m_rows) - 1 - row, item.width);
            break;
        }
    }
    return name;
}

bool LevelNameReader::knownPrefix(const std::string& text) const
{
    return !m_items.empty() && m_items[0].kind == Item::kText && m_items[0].text.compare(0, text.size(), text) == 0 &&
           m_items[0].text.size() >= text.size();
}

bool LevelNameReader::read(const char* name, std::size_t length, int& column, int& row, std::size_t known) const
{
    std::size_t at = 0;
    // A level without a column (row) token has one column (row): others
    // would share its names, and such levels are not read back.
    long long values[2] = {0, 0};
    bool seen[2] = {false, false};
    for (const Item& item : m_items) {
        if (item.kind == Item::kText) {
            // Short texts: compared in place, no call.
            const char* text = item.text.data() + known;
            const std::size_t size = item.text.size() - known;
            known = 0;
            if (length - at < size)
                return false;
            for (std::size_t i = 0; i < size; ++i) {
                if (name[at + i] != text[i])
                    return false;
            }
            at += size;
            continue;
        }
        // The digits as "%0Nd" writes them: at least N, no leading zero
        // beyond those, "0" for zero where N is 0.
        const std::size_t first = at;
        long long value = 0;
        for (; at < length && isDigit(name[at]); ++at) {
            value = value * 10 + (name[at] - '0');
            if (value > INT_MAX)
                return false;
        }
        const std::size_t digits = at - first;
        const std::size_t width = static_cast<std::size_t>(item.width);
        if (digits == 0 || digits < width || (digits > std::max<std::size_t>(width, 1) && name[first] == '0'))
            return false;
        if (item.kind == Item::kNorthRow)
            value = static_cast<long long>(m_rows) - 1 - value;
        const int axis = item.kind == Item::kColumn ? 0 : 1;
        if (seen[axis] && values[axis] != value)
            return false;
        seen[axis] = true;
        values[axis] = value;
    }
    if (at != length || values[0] < 0 || values[0] >= m_columns || values[1] < 0 || values[1] >= m_rows)
        return false;
    column = static_cast<int>(values[0]);
    row = static_cast<int>(values[1]);
    return true;
}

}  // namespace tiles
