#ifndef KRDBM_TILES_SHAREDNAMES_H
#define KRDBM_TILES_SHAREDNAMES_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class lxGridDataset;

namespace tiles {

class PatternLayout;
class PatternProbe;

// Counts, per level, the tiles whose file name another tile of the level
// shares: the module finds one file for all of them.
//
// A name is the pattern's literal pieces and its tokens' texts in a row;
// each token's text depends on the level only, on the column only or on the
// row only. When every token's text at the level has one length, or ends
// where the text after it begins with a character the token never writes,
// or ends the name, the name can be read back into its tokens' texts. Two
// tiles then share a name exactly when their columns give the same texts
// and their rows do, and the count is
//     tiles - (columns alike no other) * (rows alike no other),
// found from the texts of each column and each row: no memory per tile. A
// token that gives every column (row) its own text, as $(COL) does, needs
// no memory at all; otherwise each column's (row's) texts are compared
// through a hash of 16 bytes per column (row), for up to kMaxAxisLength of
// them. A level whose names cannot be read back is compared name by name,
// with 16 bytes per tile, when it has at most kMaxTilesByName tiles; a
// larger one is not counted. Every text comes from the module (PatternProbe).
class SharedNames {
public:
    static const long long kNotCounted = -1;
    static const long long kMaxTilesByName = 1LL << 20;
    static const long long kMaxAxisLength = 1LL << 20;

    struct Level {
        long long tiles = 0;
        long long shared = kNotCounted;
        // Columns (rows) whose texts another column (row) gives too; -1
        // when the level was compared name by name or not counted.
        long long columnsAlike = -1;
        long long rowsAlike = -1;
        // Where two tokens' texts may run together, when the names cannot
        // be read back: the offsets of the two tokens in the pattern.
        bool runsTogether = false;
        std::size_t runFrom = 0;
        std::size_t runInto = 0;
    };

    SharedNames(const lxGridDataset& record, const PatternLayout& layout);
    ~SharedNames();
    SharedNames(const SharedNames&) = delete;
    SharedNames& operator=(const SharedNames&) = delete;

    Level count(int level, int columns, int rows);

    // The text the module writes for the token of part `part` of the
    // layout at the tile; false when it writes none (too long).
    bool tokenText(std::size_t part, int level, int column, int row, std::string& text);

private:
    struct Element;

    // How many columns (rows) give texts that no other column (row) gives;
    // -1 when they are too many to compare. Also measures each varying
    // element's texts.
    long long uniqueAlong(std::vector<Element>& elements, bool columns, int level, long long length);
    long long compareNames(int level, int columns, int rows);

    const lxGridDataset& m_record;
    const PatternLayout& m_layout;
    std::vector<std::unique_ptr<PatternProbe>> m_tokenProbes;  // by part, made when first used
    std::unique_ptr<PatternProbe> m_nameProbe;
};

}  // namespace tiles

#endif
