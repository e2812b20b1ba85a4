#ifndef KRDBM_TILES_LEVELNAMEREADER_H
#define KRDBM_TILES_LEVELNAMEREADER_H

#include "check/NameText.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tiles {

class HostGridDataset;

// Reads the names of one level's tiles back in a few comparisons, for the
// patterns whose tokens are the column and the row in decimal ("%d",
// "%0Nd") and texts that only the level fixes (the level, its name, the
// dataset's name and title, the file format), with a character that is no
// digit after each column and row. A name is read only when it is the one
// the module builds for the tile, character for character, as the module's
// own getTileAddress reads it, which tries each token's values; the reader
// is not ready for any other pattern, or when the names it writes for a
// few tiles are not the module's.
class LevelNameReader {
public:
    // Where the reading of the names of one directory goes on after the
    // directory's own text (below the candidate directory), read once for
    // all of them: the part of the pattern reached and the column and row
    // that text gave.
    struct Start {
        bool possible = false;  // false: no name in the directory is a tile's
        std::size_t step = 0;
        std::size_t offset = 0;  // into the text of `step`
        long long values[2] = {0, 0};
        bool seen[2] = {false, false};
        // The common form of what is left, read without a loop and
        // without the reader: a text, then one or two numbers (of
        // different axes, neither given by the directory), each followed
        // by a text.
        struct QuickNumber {
            unsigned char minDigits = 1;
            unsigned char axis = 0;  // 0 the column, 1 the row
            bool north = false;      // counted from the north: rows - 1 - row
        };
        int quickNumbers = 0;  // 0: not of that form
        const char* quickTexts[3] = {nullptr, nullptr, nullptr};
        std::size_t quickLengths[3] = {0, 0, 0};
        QuickNumber quick[2];
        long long limits[2] = {0, 0};  // the level's columns and rows
    };

    // Makes the reader of `level` (`columns` by `rows` tiles) of `dataset`,
    // whose first candidate directory is `directory`; false (not ready)
    // where it cannot read the pattern's names.
    bool prepare(HostGridDataset& dataset, int level, int columns, int rows, const std::string& directory);
    bool ready() const { return !m_items.empty(); }
    // The tile whose name (below the candidate directory) is the `length`
    // characters of `name`; false when it is no name of a tile of the level.
    // With `known`, `name` leaves out that many characters in front, which
    // knownPrefix has found to be the start of every name of the level.
    bool read(const char* name, std::size_t length, int& column, int& row, std::size_t known = 0) const;
    // Whether every name of the level starts with `text` (a directory
    // below the candidate directory), so that read can leave it out.
    bool knownPrefix(const std::string& text) const;
    // The start of every name below `directory` (below the candidate
    // directory, ending with '/'), for read(start, ...).
    Start start(const char* directory, std::size_t length) const;
    // As read of the directory's text followed by the `length` characters
    // of `name`.
    bool read(const Start& start, const char* name, std::size_t length, int& column, int& row) const
    {
        if (start.quickNumbers == 1)
            return readQuick<1>(start, name, length, column, row);
        if (start.quickNumbers == 2)
            return readQuick<2>(start, name, length, column, row);
        return readSteps(start, name, length, column, row);
    }
    // As read, for a `start` whose quickNumbers is `kNumbers` (1 or 2),
    // without the reader: inline where the names are taken.
    template <int kNumbers>
    static KRDBM_TILES_ALWAYS_INLINE bool readQuick(const Start& start, const char* name, std::size_t length,
                                                    int& column, int& row);

private:
    struct Item {
        enum Kind { kText, kColumn, kRow, kNorthRow } kind;
        std::string text;  // kText
        int width;         // the digits at least, with leading zeros
    };
    // The items as read: texts in one string, each number with its axis.
    struct Step {
        enum Kind : unsigned char { kText, kNumber, kNorthNumber } kind;
        unsigned char axis;       // kNumber, kNorthNumber: 0 the column, 1 the row
        unsigned char minDigits;  // kNumber, kNorthNumber: the width, at least 1
        std::size_t text;         // kText: where its text starts in m_texts
        std::size_t length;       // kText
    };
    std::string write(int column, int row) const;
    void addText(const std::string& text);
    void compile();
    // read of any form, step by step.
    bool readSteps(const Start& start, const char* name, std::size_t length, int& column, int& row) const;
    // Reads the number of `step` at `at` in `name` on to its last digit.
    bool readNumber(const Step& step, const char* name, std::size_t length, std::size_t& at, long long values[2],
                    bool seen[2]) const;

    std::vector<Item> m_items;
    std::vector<Step> m_steps;
    std::string m_texts;
    int m_columns = 0;
    int m_rows = 0;
};

// The numbers unrolled for each count. The last number ends where the
// name's last text begins, so its digits need not be looked for.
template <int kNumbers>
inline bool LevelNameReader::readQuick(const Start& start, const char* name, std::size_t length, int& column,
                                       int& row)
{
    const std::size_t last = start.quickLengths[kNumbers];
    std::size_t at = start.quickLengths[0];
    if (length < at + last + 1 || !nametext::sameText(name, start.quickTexts[0], at) ||
        !nametext::sameText(name + length - last, start.quickTexts[kNumbers], last))
        return false;
    long long columnRead = start.values[0];
    long long rowRead = start.values[1];
    for (int k = 0; k < kNumbers; ++k) {
        const Start::QuickNumber& quick = start.quick[k];
        long long number;
        if (k + 1 == kNumbers) {
            number = nametext::numberBetween(quick.minDigits, name, length, at, length - last - at);
        } else {
            number = nametext::numberAt(quick.minDigits, name, length, at);
            const std::size_t size = start.quickLengths[k + 1];
            if (number < 0 || length - at < size + last ||
                !nametext::sameText(name + at, start.quickTexts[k + 1], size))
                return false;
            at += size;
        }
        if (number < 0)
            return false;
        if (quick.north)
            number = start.limits[1] - 1 - number;
        (quick.axis == 0 ? columnRead : rowRead) = number;
    }
    // A negative value is out of range as an unsigned one too.
    if (static_cast<unsigned long long>(columnRead) >= static_cast<unsigned long long>(start.limits[0]) ||
        static_cast<unsigned long long>(rowRead) >= static_cast<unsigned long long>(start.limits[1]))
        return false;
    column = static_cast<int>(columnRead);
    row = static_cast<int>(rowRead);
    return true;
}

}  // namespace tiles

#endif
