/*
 * Explains stray files by trial. It samples names that are not tiles the check looks at, builds a
 * list of single changes to the dataset's record, and reads the sample back through a dataset
 * altered by each change in turn. The change that turns more than half of the names into checked
 * tiles, and more than the changes before it, becomes the hint. StrayHints::of chooses levels and
 * sample and passes them to explain, and text puts the outcome into one line. The caller's dataset
 * is const throughout, so names are read back through copies.
 */
#include "check/StrayHints.h"
#include "check/CheckReport.h"
#include "check/LevelRange.h"
#include "krdbmdefs.h"
#include "lxGridDataset.h"
#include "lxLayout.h"
#include "lxLevel.h"
#include "lxLevelList.h"
#include "session/AlteredRecord.h"
#include "session/HostGridDataset.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

namespace tiles {

namespace {

// One change of the table: the cause it corrects, the change in words and
// the change itself.
struct Candidate {
    const char* cause;
    std::string change;
    // Each function that builds candidates sets exactly one field here, so a hint names one
    // correction and not a combination.
    AlteredRecord::Changes changes;
};

std::string inQuotes(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string withCase(std::string text, int (*convert)(int))
{
    // The cast to unsigned char is needed because tolower and toupper are undefined for negative
    // values, which a plain char beyond ASCII may have.
    for (char& c : text)
        c = static_cast<char>(convert(static_cast<unsigned char>(c)));
    return text;
}

// Tries the format in lower and in upper case and drops a spelling equal to the present one: "DDS"
// gives only "dds", "Dds" gives both, and a format without letters gives none.
void fileFormatCase(const lxGridDataset& record, std::vector<Candidate>& out)
{
    const std::string format = record.fileFormat().c_str();
    for (int (*convert)(int) : {&::tolower, &::toupper}) {
        const std::string other = withCase(format, convert);
        if (other == format || std::any_of(out.begin(), out.end(), [&](const Candidate& c) {
                return c.changes.fileFormat == other;
            }))
            continue;
        Candidate candidate{"fileFormatCase",
                            "\"fileFormat\": " + inQuotes(other) + " instead of " + inQuotes(format), {}};
        candidate.changes.fileFormat = other;
        out.push_back(std::move(candidate));
    }
}

// `name` with its last run of digits written with `width` digits at least
// (leading zeros dropped first); `name` itself when it has no digit.
std::string repadded(const std::string& name, std::size_t width)
{
    const std::size_t end = name.find_last_of("0123456789");
    if (end == std::string::npos)
        return name;
    std::size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(name[begin - 1])))
        --begin;
    std::string digits = name.substr(begin, end + 1 - begin);
    // The minimum keeps one digit of an all-zero run, where the search returns npos: "000" becomes
    // "0". With width 2, "L007" is cut to "7" and padded to "L07"; a number longer than the width
    // is never shortened.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return name.substr(0, begin) + digits + name.substr(end + 1);
}

// Offers the level names with their last number at least one, two or three digits wide. The names
// of all levels are rewritten together, since the change replaces the whole list, and a width that
// leaves every name as it is gives no candidate.
void levelNamePadding(const lxGridDataset& record, std::vector<Candidate>& out)
{
    const lxLevelList* levels = record.getLayout() ? record.getLayout()->getLevelList() : nullptr;
    if (!levels || levels->getNumLevels() == 0)
        return;
    for (std::size_t width : {1, 2, 3}) {
        std::vector<std::string> names;
        bool changed = false;
        for (int i = 0; i < levels->getNumLevels(); ++i) {
            const char* name = levels->getLevel(i)->getName();
            names.push_back(repadded(name ? name : "", width));
            changed = changed || names.back() != (name ? name : "");
        }
        if (!changed)
            continue;
        const char* first = levels->getLevel(0)->getName();
        Candidate candidate{"levelNamePadding",
                            (width == 1 ? std::string("level names without zero padding (")
                                        : "level names padded to " + std::to_string(width) + " digits (") +
                                inQuotes(names.front()) + " instead of " + inQuotes(first ? first : "") + ")",
                            {}};
        // The names are moved only now because the words above still quote the first of them.
        candidate.changes.levelNames = std::move(names);
        out.push_back(std::move(candidate));
    }
}

// The tokens of `pattern`, each given to `visit` with the position of its
// '$', of its name and of its ')'.
void forEachToken(const std::string& pattern,
                  const std::function<void(std::size_t dollar, std::size_t name, std::size_t close)>& visit)
{
    // For "$(LEVEL)" at the start of a pattern the visitor gets 0, 2 and 7. A token without ")"
    // ends the search, so the visitor can rely on a valid closing position.
    for (std::size_t dollar = pattern.find("$("); dollar != std::string::npos;
         dollar = pattern.find("$(", dollar + 2)) {
        const std::size_t close = pattern.find(')', dollar + 2);
        if (close == std::string::npos)
            return;
        visit(dollar, dollar + 2, close);
    }
}

// Whether the token's text (between "$(" and ")") computes from `token`:
// the name alone, or followed by arithmetic.
bool computesFrom(const std::string& text, const std::string& token)
{
    // The character after the name decides: "ROW/10" computes from ROW, but "ROW_R" does not,
    // since "_" is no arithmetic sign. The index is valid because the text is longer than the
    // token once the sizes differ.
    return text.compare(0, token.size(), token) == 0 &&
           (text.size() == token.size() || std::string("+-/%").find(text[token.size()]) != std::string::npos);
}

// Swaps ROW with ROW_R and QUADKEY with QUADKEY_R in every token computed from them, keeping any
// arithmetic behind the name: "$(ROW/10)" becomes "$(ROW_R/10)". All such tokens change in one
// candidate, because a path may use the row both in a directory and in the file name.
void rowDirection(const lxGridDataset& record, std::vector<Candidate>& out)
{
    if (!record.getLayout())
        return;
    const std::string pattern = record.getLayout()->filenamePattern().c_str();
    std::string changed;
    std::size_t copied = 0;
    bool toNorth = false;
    forEachToken(pattern, [&](std::size_t, std::size_t name, std::size_t close) {
        const std::string text = pattern.substr(name, close - name);
        for (const std::string& south : {std::string("ROW"), std::string("QUADKEY")}) {
            const std::string north = south + "_R";
            const bool isNorth = computesFrom(text, north);
            if (!isNorth && !computesFrom(text, south))
                continue;
            changed += pattern.substr(copied, name - copied) + (isNorth ? south : north) +
                       text.substr(isNorth ? north.size() : south.size());
            // `copied` is the end of the pattern text already taken over. It stops at the ")" so
            // that the next token or the tail copies it; as a ")" is never at position 0, a value
            // of 0 afterwards means that no token was swapped.
            copied = close;
            toNorth = !isNorth;
            return;
        }
    });
    if (copied == 0)
        return;
    changed += pattern.substr(copied);
    Candidate candidate{"rowDirection",
                        "\"pattern\": " + inQuotes(changed) + " (rows counted from the " +
                            (toNorth ? "north" : "south") + " edge)",
                        {}};
    candidate.changes.pattern = changed;
    out.push_back(std::move(candidate));
}

// Offers the pattern with each level token's number format replaced by "%d", "%02d" or "%03d".
// "L%02d$(LEVEL)" becomes "L%d$(LEVEL)" with the first, and the second gives the same pattern back
// and is skipped.
void levelNumberPadding(const lxGridDataset& record, std::vector<Candidate>& out)
{
    if (!record.getLayout())
        return;
    const std::string pattern = record.getLayout()->filenamePattern().c_str();
    for (const char* format : {"%d", "%02d", "%03d"}) {
        std::string changed;
        std::size_t copied = 0;
        std::size_t previous = 0;
        bool any = false;
        forEachToken(pattern, [&](std::size_t dollar, std::size_t name, std::size_t close) {
            if (computesFrom(pattern.substr(name, close - name), "LEVEL")) {
                // The token's format runs from the last '%' since the
                // previous token to its '$'.
                const std::size_t percent = pattern.rfind('%', dollar);
                // A "%" before `previous` belongs to an earlier token, as its format or as a
                // modulo within it. In "%04d$(ROW)_$(LEVEL)" the level has no format of its own,
                // so `from` is its "$" and the new format is inserted there.
                const std::size_t from = percent != std::string::npos && percent >= previous ? percent : dollar;
                changed += pattern.substr(copied, from - copied) + format;
                copied = dollar;
                any = true;
            }
            // This moves on for every token, not only for level tokens, or the format of a row or
            // column in front would be taken for the level's.
            previous = close + 1;
        });
        if (!any)
            continue;
        changed += pattern.substr(copied);
        if (changed == pattern)
            continue;
        Candidate candidate{"levelNumberPadding",
                            "\"pattern\": " + inQuotes(changed) + " (level numbers as " + format + ")", {}};
        candidate.changes.pattern = changed;
        out.push_back(std::move(candidate));
    }
}

// Tries the neighbouring first levels, the nearest first, and leaves out negative ones: a record
// that starts at 0 gets only 1 and 2, one that starts at 1 gets 0, 2 and 3.
void firstLevel(const lxGridDataset& record, std::vector<Candidate>& out)
{
    const int first = record.getFirstLevel();
    for (int offset : {-1, 1, -2, 2}) {
        if (first + offset < 0)
            continue;
        Candidate candidate{"firstLevel",
                            "\"firstLevel\": " + std::to_string(first + offset) + " instead of " +
                                std::to_string(first),
                            {}};
        candidate.changes.firstLevel = first + offset;
        out.push_back(std::move(candidate));
    }
}

// Offers grids with twice or half the columns, rows or both, applied to all levels at once.
void baseResolution(const lxGridDataset& record, std::vector<Candidate>& out)
{
    const lxLevelList* levels = record.getLayout() ? record.getLayout()->getLevelList() : nullptr;
    if (!levels || levels->getNumLevels() == 0)
        return;
    // Columns and rows by (numerator, denominator) each.
    struct Scale {
        // Numerator and denominator are kept apart so that halving is exact integer arithmetic and
        // an odd count can be refused instead of rounded.
        int columns[2];
        int rows[2];
        const char* words;
    };
    const Scale scales[] = {{{2, 1}, {1, 1}, "twice the columns"}, {{1, 1}, {2, 1}, "twice the rows"},
                            {{2, 1}, {2, 1}, "twice the columns and rows"}, {{1, 2}, {1, 1}, "half the columns"},
                            {{1, 1}, {1, 2}, "half the rows"}, {{1, 2}, {1, 2}, "half the columns and rows"}};
    for (const Scale& scale : scales) {
        std::vector<std::pair<int, int>> sizes;
        for (int i = 0; i < levels->getNumLevels(); ++i) {
            const lxLevel* level = levels->getLevel(i);
            // The product is taken in long long, as doubling a large int could overflow before the
            // limit below is tested.
            const long long columns = static_cast<long long>(level->getColumns()) * scale.columns[0];
            const long long rows = static_cast<long long>(level->getRows()) * scale.rows[0];
            if (columns % scale.columns[1] != 0 || rows % scale.rows[1] != 0 || columns / scale.columns[1] > 1 << 30 ||
                rows / scale.rows[1] > 1 << 30 || columns == 0 || rows == 0)
                break;
            sizes.emplace_back(static_cast<int>(columns / scale.columns[1]), static_cast<int>(rows / scale.rows[1]));
        }
        // A level that cannot be scaled ends the loop early and leaves the list short, which
        // rejects the scale as a whole. A 10 x 5 level allows half the columns (5 x 5) but not
        // half the rows, and a level of one tile rules out every halving.
        if (sizes.size() != static_cast<std::size_t>(levels->getNumLevels()))
            continue;
        const lxLevel* level = levels->getLevel(0);
        Candidate candidate{"baseResolution",
                            std::string(scale.words) + " at every level (level " +
                                std::to_string(record.getFirstLevel()) + ": " + std::to_string(sizes[0].first) +
                                " x " + std::to_string(sizes[0].second) + " tiles instead of " +
                                std::to_string(level->getColumns()) + " x " + std::to_string(level->getRows()) + ")",
                            {}};
        candidate.changes.levelSizes = std::move(sizes);
        out.push_back(std::move(candidate));
    }
}

// The table, nearest explanation first: where two changes fit as many
// strays, the earlier one is the hint.
std::vector<Candidate> candidatesOf(const lxGridDataset& record)
{
    std::vector<Candidate> candidates;
    for (auto add : {&fileFormatCase, &levelNamePadding, &levelNumberPadding, &rowDirection, &firstLevel,
                     &baseResolution})
        add(record, candidates);
    return candidates;
}

// Whether `name` is, under `dataset`, the name of a tile the check looks
// at: a tile of the grid within the dataset's data area, if it has one.
bool isCheckedTile(HostGridDataset& dataset, const DatasetCheck& check, const std::string& name)
{
    // The address comes from `dataset`, which may be an altered one, so the same name can be a
    // tile under one change and none under another. A name that cannot be read is simply not a
    // tile.
    int level = 0;
    int column = 0;
    int row = 0;
    if (dataset.getTileAddress(name.c_str(), &level, &column, &row) != KR_SUCCESS)
        return false;
    if (check.dataAreaSource.empty())
        return true;
    int rows = 0;
    int columns = 0;
    // The dimensions are asked of `dataset` too, while the data area is the check's: a changed
    // grid size thus maps the same area onto its own tiles. Rows come before columns in this call,
    // the other way round in tilesOf.
    if (dataset.getLevelDimensions(level, &rows, &columns) != KR_SUCCESS)
        return false;
    return check.dataArea.tilesOf(dataset, level, columns, rows).contains(column, row);
}

// The levels that found nothing, or fewer tiles than strays.
std::vector<int> disagreeingLevels(const DatasetCheck& check)
{
    std::vector<int> levels;
    for (const LevelCheck& level : check.levels) {
        // A level with nothing missing either had no tiles to look for and is no sign of a wrong
        // record.
        const bool nothing = level.numFound() == 0 && level.numMissing() > 0;
        // The stray count is used only where strays were counted. With 3 tiles found and 5 strays
        // the level disagrees; with 5 of each it does not.
        const bool fewer = level.straysCounted && level.numFound() < level.numStrays;
        if (nothing || fewer)
            levels.push_back(level.level);
    }
    return levels;
}

// At most kSampled strays of `levels`, spread over those kept.
std::vector<std::string> keptSample(const DatasetCheck& check, const std::vector<int>& levels)
{
    // Pointers into the check's own lists avoid copying every stray; they stay valid because the
    // check is const here.
    std::vector<const LevelCheck::StrayFile*> kept;
    for (const LevelCheck& level : check.levels) {
        if (std::find(levels.begin(), levels.end(), level.level) == levels.end())
            continue;
        for (const LevelCheck::StrayFile& stray : level.strays)
            kept.push_back(&stray);
    }
    std::vector<std::string> names;
    const std::size_t count = std::min<std::size_t>(kept.size(), StrayHints::kSampled);
    for (std::size_t i = 0; i < count; ++i) {
        // The indexes are spread evenly, so the sample is not taken from the first level alone: of
        // 10 kept strays and a count of 4 these are 0, 2, 5 and 7. With none kept the count is 0
        // and the division is never reached.
        const LevelCheck::StrayFile& stray = *kept[i * kept.size() / count];
        // The directory in front is cut off, since names are read back without it. The minimum
        // guards substr, which throws for an offset beyond the end.
        names.push_back(stray.path.substr(std::min(stray.nameOffset, stray.path.size())));
    }
    return names;
}

bool endsWithIgnoringCase(const std::string& text, const std::string& end)
{
    // This keeps the start of the comparison within the text. An empty `end` matches every text,
    // so names without an extension filter nothing out.
    if (end.size() > text.size())
        return false;
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// Files of the dataset's own directory, down to the depth of `level`'s
// names, that are no names of tiles the check looks at: at most kSampled,
// after at most kWalked entries. With `anyName` false, only those with
// the extension of the level's names (in any letter case).
std::vector<std::string> walkedSample(HostGridDataset& dataset, const DatasetCheck& check, const LevelCheck& level,
                                      bool anyName)
{
    std::vector<std::string> names;
    const std::vector<std::string> directories = dataset.candidateDirectories();
    const TileRange checked = level.checked.clippedTo(level.columns, level.rows);
    if (directories.empty() || checked.empty())
        return names;
    const std::string& root = directories.back();
    // The path of the first checked tile serves as a specimen: its part below the root gives the
    // depth and the extension to look for.
    const std::vector<std::string> paths = dataset.candidatePaths(level.level, checked.firstColumn, checked.firstRow);
    if (paths.empty() || paths.back().compare(0, root.size(), root) != 0)
        return names;
    const std::string name = paths.back().substr(root.size());
    // The slashes count the directories below the root: "3/5_7.dds" has depth 1, so the walk
    // enters the root's directories but none inside those.
    const auto depth = static_cast<int>(std::count(name.begin(), name.end(), '/'));
    const std::size_t dot = name.rfind('.');
    // A dot in front of a slash belongs to a directory name, as in "v1.2/5_7", and is not taken
    // for an extension.
    const std::string extension =
        dot == std::string::npos || name.find('/', dot) != std::string::npos ? "" : name.substr(dot);
    std::error_code error;
    // An empty root stands for the current directory, which the iterator must be given as ".".
    const std::filesystem::path top(root.empty() ? "." : root);
    std::filesystem::recursive_directory_iterator entry(top, error);
    int looked = 0;
    // The walk ends quietly at the first error and keeps what it has, since a hint needs only a
    // sample. Directories and skipped files count as looked at too, which bounds the time spent in
    // a large tree.
    for (; !error && entry != std::filesystem::recursive_directory_iterator() && looked < StrayHints::kWalked &&
           names.size() < static_cast<std::size_t>(StrayHints::kSampled);
         entry.increment(error), ++looked) {
        // Entries directly in the root have depth 0. Switching off recursion here must come before
        // the increment, which is what would enter the directory.
        if (entry.depth() >= depth)
            entry.disable_recursion_pending();
        std::error_code kind;
        if (!entry->is_regular_file(kind))
            continue;
        std::string relative;
        try {
            // The relative path is worked out from the text alone, and generic_string writes "/"
            // on every platform, as the names to be read back have it.
            relative = entry->path().lexically_relative(top).generic_string();
        } catch (const std::system_error&) {
            continue;  // a name the narrow strings cannot hold (Windows)
        }
        if (!anyName && !endsWithIgnoringCase(relative, extension))
            continue;
        // Names the unaltered record already reads as checked tiles are left out, even when they
        // belong to another level than the one walked for.
        if (!isCheckedTile(dataset, check, relative))
            names.push_back(relative);
    }
    return names;
}

}  // namespace

// Tests the candidates against names that were chosen before. Without names it returns only the
// levels, and without a fitting change the cause stays empty; text has wording for both.
StrayHint StrayHints::explain(const HostGridDataset& dataset, const DatasetCheck& check,
                              const std::vector<std::string>& names, std::vector<int> levels)
{
    StrayHint hint;
    hint.levels = std::move(levels);
    hint.sampled = static_cast<int>(names.size());
    if (names.empty())
        return hint;
    for (const Candidate& candidate : candidatesOf(*dataset.record())) {
        // The altered record stays in a named local because the dataset used below is obtained
        // from it.
        const AlteredRecord altered(dataset, candidate.changes);
        HostGridDataset* changed = altered.dataset();
        // A change may yield no dataset, or a pattern whose names cannot be read back; it is then
        // passed over and the next one is tried.
        if (!changed || !changed->isFilenamePatternInvertible())
            continue;
        const auto fitting = static_cast<int>(std::count_if(names.begin(), names.end(), [&](const std::string& name) {
            return isCheckedTile(*changed, check, name);
        }));
        // Most of the sample, and more than any change before.
        if (2 * fitting > hint.sampled && fitting > hint.fitting) {
            // Of 10 names 5 are not enough and 6 are; a later change then needs at least 7 to take
            // over, so a tie leaves the earlier one in place.
            hint.fitting = fitting;
            hint.cause = candidate.cause;
            hint.change = candidate.change;
        }
    }
    return hint;
}

// Returns nothing when no level disagrees or when no stray name can be had. Strays kept by the
// check come first; the directory is walked only when there are none, since that reads the disk
// again.
std::optional<StrayHint> StrayHints::of(const HostGridDataset& dataset, const DatasetCheck& check, bool anyName)
{
    std::vector<int> levels = disagreeingLevels(check);
    if (levels.empty())
        return std::nullopt;
    std::vector<std::string> names = keptSample(check, levels);
    // Reading names back needs a dataset that is not const, so it is done on a copy.
    HostGridDataset copy(dataset);
    for (const LevelCheck& level : check.levels) {
        if (!names.empty())
            break;
        // Only the first disagreeing level is walked for, which keeps the cost to one bounded
        // walk.
        if (level.level == levels.front())
            names = walkedSample(copy, check, level, anyName);
    }
    // No file to read back: nothing says that the record is wrong (a
    // level not built yet looks the same).
    if (names.empty())
        return std::nullopt;
    // Without names that read back no candidate could be judged, so the hint says just that and
    // explain is not called.
    if (!copy.isFilenamePatternInvertible()) {
        StrayHint hint;
        hint.levels = std::move(levels);
        hint.sampled = static_cast<int>(names.size());
        hint.readBack = false;
        return hint;
    }
    return explain(dataset, check, names, std::move(levels));
}

std::string StrayHints::text(const StrayHint& hint)
{
    // All the wordings share this start; the tests below go from the least known to the most, and
    // their order matters because a hint without a sample or a test also has an empty cause.
    const std::string where = "hint: the record and the files disagree at " + LevelRange::listText(hint.levels);
    // StrayHints::of gives no hint for an empty sample, so this wording serves hints that explain
    // made without names.
    if (hint.sampled == 0)
        return where + " (nothing found), and no stray file is there to tell why";
    if (!hint.readBack)
        return where + ": the pattern's names cannot be read back (coordinate tokens), so no change of the record "
                       "could be tested";
    const std::string sample = std::to_string(hint.sampled) + " sampled stray" + (hint.sampled == 1 ? "" : "s");
    if (hint.cause.empty())
        return where + ": no change tried (the file format's letter case, the padding of level names or numbers, "
                       "the row direction, the first level, the base resolution) makes most of " +
               sample + " tiles";
    // For 8 names out of 10 this ends as: 8 of 10 sampled strays are tiles with "fileFormat":
    // "dds" instead of "DDS".
    return where + ": " + std::to_string(hint.fitting) + " of " + sample + " are tiles with " + hint.change;
}

}  // namespace tiles
