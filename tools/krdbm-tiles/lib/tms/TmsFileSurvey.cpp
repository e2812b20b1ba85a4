/*
 * Walks the level, column and row folders under a root and boils the names it finds down to
 * counts, bounds and a few sample names. read() lists the root and passes each folder named by a
 * number to readLevel(), which goes through its columns and rows and adds to the same survey
 * object. The result rests on the listings alone: no tile file is opened. A folder that cannot be
 * listed ends the survey with an Error, so partial counts are not returned.
 */
#include "tms/TmsFileSurvey.h"
#include "TilesError.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tiles {

namespace {

namespace fs = std::filesystem;

// Folders under the root that are no level, named in an error: the first few.
const std::size_t kMaxOtherFolders = 8;

// The entries of `folder`, names and whether each is a folder (a link
// followed); false when it cannot be read to its end.
struct Entry {
    std::string name;
    bool folder = false;
};
// On failure `entries` may hold the names read so far, unsorted; the callers throw and do not look
// at them.
bool entriesOf(const fs::path& folder, std::vector<Entry>& entries, std::error_code& error)
{
    entries.clear();
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        Entry entry;
        entry.name = it->path().filename().string();
        // Kept apart from `error`, so that one entry whose kind cannot be found, such as a broken
        // link, counts as no folder instead of ending the listing.
        std::error_code kindError;
        entry.folder = it->is_directory(kindError);
        entries.push_back(std::move(entry));
    }
    if (error)
        return false;
    // Directory order is unspecified; sorting makes the samples and the first odd file the same on
    // every run. The order is by text, so "10" comes before "2".
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
}

}  // namespace

int TmsFileSurvey::numberOf(const std::string& text)
{
    // "0" passes but "00" and "07" do not. Nine digits give at most 999999999, which fits an int.
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0'))
        return -1;
    int number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

long long TmsFileSurvey::tiles() const
{
    long long count = 0;
    for (const Level& level : m_levels)
        count += level.tiles;
    return count;
}

void TmsFileSurvey::addOther(const std::string& name)
{
    if (m_otherFiles++ == 0)
        m_firstOtherFile = name;
}

TmsFileSurvey TmsFileSurvey::read(const std::string& root, const std::string& extension)
{
    TmsFileSurvey survey;
    survey.m_root = root;
    std::vector<Entry> entries;
    std::error_code error;
    if (!entriesOf(fs::path(root), entries, error))
        throw Error(root + ": cannot read the folder of the tiles (" + error.message() + ")");
    for (const Entry& entry : entries) {
        if (!entry.folder)
            continue;
        const int number = numberOf(entry.name);
        if (number < 0) {
            if (survey.m_otherFolders.size() < kMaxOtherFolders)
                survey.m_otherFolders.push_back(entry.name);
            continue;
        }
        // Noted before the level is read, so a level folder without tiles is listed here although
        // readLevel() adds no Level for it.
        survey.m_levelFolders.push_back(number);
        survey.readLevel(root, entry.name, number, extension);
    }
    // Undoes the text order of the listing, in which level 10 was read before level 2.
    std::sort(survey.m_levels.begin(), survey.m_levels.end(),
              [](const Level& a, const Level& b) { return a.number < b.number; });
    return survey;
}

void TmsFileSurvey::readLevel(const std::string& root, const std::string& folder, int number,
                              const std::string& extension)
{
    const std::string suffix = "." + extension;
    const fs::path levelPath = fs::path(root) / folder;
    std::vector<Entry> columns;
    std::vector<Entry> rows;
    std::error_code error;
    if (!entriesOf(levelPath, columns, error))
        throw Error(levelPath.string() + ": cannot read the folder of level " + folder + " (" + error.message() + ")");
    Level level;
    level.number = number;
    // The samples: first, least and greatest column, least and greatest row.
    std::string samples[5];
    for (const Entry& columnEntry : columns) {
        const std::string columnName = folder + "/" + columnEntry.name;
        // A folder with another name gets -1 and is still read, so that its files with the
        // extension are counted as others.
        const int column = columnEntry.folder ? numberOf(columnEntry.name) : -1;
        if (!columnEntry.folder) {
            // The length test keeps the subtraction from wrapping below zero, and leaves out a
            // file named just ".png".
            if (columnEntry.name.size() > suffix.size() &&
                columnEntry.name.compare(columnEntry.name.size() - suffix.size(), suffix.size(), suffix) == 0)
                addOther(columnName);
            continue;
        }
        if (!entriesOf(levelPath / columnEntry.name, rows, error))
            throw Error((levelPath / columnEntry.name).string() + ": cannot read the folder (" + error.message() + ")");
        for (const Entry& rowEntry : rows) {
            const std::string& name = rowEntry.name;
            if (rowEntry.folder || name.size() <= suffix.size() ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const int row = numberOf(name.substr(0, name.size() - suffix.size()));
            const std::string relative = columnName + "/" + name;
            if (column < 0 || row < 0) {
                addOther(relative);
                continue;
            }
            // The first tile sets all the bounds and samples, so the comparisons below need no
            // special starting values.
            if (level.tiles++ == 0) {
                level.minColumn = level.maxColumn = column;
                level.minRow = level.maxRow = row;
                for (std::string& sample : samples)
                    sample = relative;
                continue;
            }
            if (column < level.minColumn)
                level.minColumn = column, samples[1] = relative;
            if (column > level.maxColumn)
                level.maxColumn = column, samples[2] = relative;
            if (row < level.minRow)
                level.minRow = row, samples[3] = relative;
            if (row > level.maxRow)
                level.maxRow = row, samples[4] = relative;
        }
    }
    if (level.tiles == 0)
        return;
    // With 3/10/5.png read first and 3/4/1.png second, the samples are A, B, A, B, A, and two
    // names are kept.
    for (const std::string& sample : samples) {
        if (std::find(level.sampleNames.begin(), level.sampleNames.end(), sample) == level.sampleNames.end())
            level.sampleNames.push_back(sample);
    }
    m_levels.push_back(std::move(level));
}

}  // namespace tiles
