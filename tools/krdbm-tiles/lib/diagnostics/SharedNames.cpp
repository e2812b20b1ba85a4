#include "diagnostics/SharedNames.h"
#include "diagnostics/PatternLayout.h"
#include "diagnostics/PatternProbe.h"
#include "diagnostics/TokenRoles.h"
#include "krdbmfilenametokens.h"
#include "krdbmlimits.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <functional>
#include <utility>

namespace tiles {

namespace {

// The module's name buffer holds this many characters and a terminator.
const std::size_t kMaxNameLength = krDBMLimits::kPathCapacity - 1;

// A token probe's pattern starts with this, so that the name is never
// empty (the module builds no empty name); it is cut off again.
const char kProbeMark = '=';

std::uint64_t hashOf(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

using KeyOf = std::function<bool(std::size_t, std::string&)>;

// The number of items whose key another item's key equals, exactly: each
// key is hashed, the hashes are sorted, and the keys of each run of equal
// hashes are made again and compared. An item without a key (false) shares
// with nothing.
long long countShared(std::size_t count, const KeyOf& keyOf)
{
    std::vector<std::pair<std::uint64_t, std::uint32_t>> hashes;
    hashes.reserve(count);
    std::string key;
    for (std::size_t i = 0; i < count; ++i) {
        if (keyOf(i, key))
            hashes.emplace_back(hashOf(key), static_cast<std::uint32_t>(i));
    }
    std::sort(hashes.begin(), hashes.end());

    long long shared = 0;
    std::vector<std::string> keys;
    for (std::size_t start = 0; start < hashes.size();) {
        std::size_t end = start + 1;
        while (end < hashes.size() && hashes[end].first == hashes[start].first)
            ++end;
        if (end - start > 1) {
            keys.clear();
            for (std::size_t i = start; i < end; ++i) {
                keyOf(hashes[i].second, key);
                keys.push_back(key);
            }
            std::sort(keys.begin(), keys.end());
            for (std::size_t i = 0; i < keys.size();) {
                std::size_t j = i + 1;
                while (j < keys.size() && keys[j] == keys[i])
                    ++j;
                if (j - i > 1)
                    shared += static_cast<long long>(j - i);
                i = j;
            }
        }
        start = end;
    }
    return shared;
}

// The module turns every backslash of a path into "/" before it looks.
std::string slashed(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

}  // namespace

// A piece of a level's names: a constant text (literal pieces and tokens of
// the level or dataset, run together), or a token that varies with the
// column or the row, with what its texts at the level look like.
struct SharedNames::Element {
    bool varying = false;
    std::string text;
    std::size_t part = 0;  // the (first) part of the pattern it comes from
    TokenRoles::Axis axis = TokenRoles::kDataset;
    bool allWritten = true;
    std::size_t minLength = 0;
    std::size_t maxLength = 0;
    std::bitset<256> characters;
};

SharedNames::SharedNames(const lxGridDataset& record, const PatternLayout& layout)
    : m_record(record), m_layout(layout), m_tokenProbes(layout.parts().size())
{
}

SharedNames::~SharedNames() = default;

bool SharedNames::tokenText(std::size_t part, int level, int column, int row, std::string& text)
{
    std::unique_ptr<PatternProbe>& probe = m_tokenProbes[part];
    if (!probe) {
        const PatternLayout::Part& token = m_layout.parts()[part];
        const std::string pattern = std::string(1, kProbeMark) + (token.formatGiven ? token.format : "") + token.text;
        probe.reset(new PatternProbe(m_record, pattern));
    }
    if (!probe->name(level, column, row, text) || text.empty() || text[0] != kProbeMark)
        return false;
    text.erase(0, 1);
    return true;
}

long long SharedNames::uniqueAlong(std::vector<Element>& elements, bool columns, int level, long long length)
{
    const TokenRoles::Axis axis = columns ? TokenRoles::kColumn : TokenRoles::kRow;
    std::vector<Element*> along;
    bool oneToOne = false;
    for (Element& element : elements) {
        if (element.varying && element.axis == axis) {
            along.push_back(&element);
            oneToOne = oneToOne || TokenRoles::isOneToOne(m_layout.parts()[element.part].token);
        }
    }
    if (along.empty())
        return length == 1 ? 1 : 0;
    if (length > kMaxAxisLength)
        return -1;

    // The texts of one column (row), each ended by a character no text
    // holds. The first pass over the columns (rows) goes in order and also
    // measures the elements' texts; keys made again later are not measured.
    bool measuring = true;
    const KeyOf keyOf = [&](std::size_t index, std::string& key) {
        key.clear();
        std::string text;
        const int at = static_cast<int>(index);
        for (Element* element : along) {
            const bool written = tokenText(element->part, level, columns ? at : 0, columns ? 0 : at, text);
            if (measuring) {
                const bool first = index == 0;
                element->allWritten = element->allWritten && written;
                element->minLength = first ? text.size() : std::min(element->minLength, text.size());
                element->maxLength = first ? text.size() : std::max(element->maxLength, text.size());
                for (const char c : text)
                    element->characters.set(static_cast<unsigned char>(c));
            }
            key += written ? text : std::string(1, '\1');
            key += '\0';
        }
        if (static_cast<long long>(index) + 1 == length)
            measuring = false;
        return true;
    };
    if (oneToOne) {
        std::string key;
        for (long long i = 0; i < length; ++i)
            keyOf(static_cast<std::size_t>(i), key);
        return length;
    }
    return length - countShared(static_cast<std::size_t>(length), keyOf);
}

long long SharedNames::compareNames(int level, int columns, int rows)
{
    if (!m_nameProbe)
        m_nameProbe.reset(new PatternProbe(m_record, m_layout.pattern()));
    const std::size_t width = static_cast<std::size_t>(columns);
    return countShared(width * static_cast<std::size_t>(rows), [&](std::size_t index, std::string& name) {
        return m_nameProbe->name(level, static_cast<int>(index % width), static_cast<int>(index / width), name);
    });
}

SharedNames::Level SharedNames::count(int level, int columns, int rows)
{
    Level result;
    result.tiles = static_cast<long long>(columns) * rows;
    if (result.tiles <= 0 || !m_layout.aligned()) {
        result.shared = result.tiles <= 0 ? 0 : kNotCounted;
        return result;
    }

    // The level's names as constant texts and varying tokens.
    std::vector<Element> elements;
    bool axesKnown = true;
    const std::vector<PatternLayout::Part>& parts = m_layout.parts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PatternLayout::Part& part = parts[i];
        Element element;
        element.part = i;
        element.axis = part.isToken ? TokenRoles::axisOf(part.token) : TokenRoles::kDataset;
        if (element.axis == TokenRoles::kUnknown) {
            axesKnown = false;
            continue;
        }
        if (element.axis == TokenRoles::kColumn || element.axis == TokenRoles::kRow) {
            element.varying = true;
        } else if (!part.isToken) {
            element.text = slashed(part.text);
        } else if (!tokenText(i, level, 0, 0, element.text)) {
            // The module builds no name for any tile of the level.
            result.shared = 0;
            return result;
        }
        if (!element.varying && element.text.empty())
            continue;
        if (!element.varying && !elements.empty() && !elements.back().varying)
            elements.back().text += element.text;
        else
            elements.push_back(std::move(element));
    }

    const long long uniqueColumns = axesKnown ? uniqueAlong(elements, true, level, columns) : -1;
    const long long uniqueRows = axesKnown ? uniqueAlong(elements, false, level, rows) : -1;

    // Can each name be read back into its elements' texts?
    bool readable = axesKnown && uniqueColumns >= 0 && uniqueRows >= 0;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Element& element = elements[i];
        if (!element.varying) {
            longest += element.text.size();
            continue;
        }
        longest += element.maxLength;
        const bool last = i + 1 == elements.size();
        const bool fixed = element.minLength == element.maxLength;
        const bool delimited =
            !last && !elements[i + 1].varying &&
            !element.characters.test(static_cast<unsigned char>(elements[i + 1].text[0]));
        if (!element.allWritten || !(fixed || last || delimited)) {
            if (readable && !last && element.allWritten) {
                result.runsTogether = true;
                result.runFrom = parts[element.part].offset;
                result.runInto = parts[elements[i + 1].part].offset;
            }
            readable = false;
        }
    }
    if (readable && longest <= kMaxNameLength) {
        result.columnsAlike = columns - uniqueColumns;
        result.rowsAlike = rows - uniqueRows;
        result.shared = result.tiles - uniqueColumns * uniqueRows;
        return result;
    }
    if (result.tiles <= kMaxTilesByName)
        result.shared = compareNames(level, columns, rows);
    return result;
}

}  // namespace tiles
