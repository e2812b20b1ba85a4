#ifndef KRDBM_TILES_LEVELNAMEREADER_H
#define KRDBM_TILES_LEVELNAMEREADER_H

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
        // The common form of what is left, read without a loop: a text,
        // then one or two numbers (of different axes, neither given by the
        // directory), each followed by a text.
        int quickNumbers = 0;  // 0: not of that form
        const char* quickTexts[3] = {nullptr, nullptr, nullptr};
        std::size_t quickLengths[3] = {0, 0, 0};
        std::size_t quickSteps[2] = {0, 0};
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
        return start.quickNumbers > 0 ? readQuick(start, name, length, column, row)
                                      : readSteps(start, name, length, column, row);
    }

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
    bool readQuick(const Start& start, const char* name, std::size_t length, int& column, int& row) const;
    template <int kNumbers>
    bool readQuickOf(const Start& start, const char* name, std::size_t length, int& column, int& row) const;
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

}  // namespace tiles

#endif
