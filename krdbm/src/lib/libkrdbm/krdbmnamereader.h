#ifndef KRDBM_NAMEREADER_H
#define KRDBM_NAMEREADER_H

#include "krdbmlimits.h"
#include "krdbmtokenformat.h"

#include <cstddef>

// Reads a tile file name back into the tile address (level, column, row)
// whose name it is: the inverse of building names from a parsed pattern.
//
// The name is matched against the pattern's pieces from left to right. A
// literal piece must be there as it is ("/" and "\" count as one); a token
// takes every value whose text, written with the token's format, is what
// the name holds there; several values may fit (a number that runs into the
// next token), and each is tried in turn, within a fixed budget of tries.
// A reading that ends exactly at the end of the name and fixes level,
// column and row is checked by building the name of its address again:
// only an address whose name is the given one, character for character, is
// accepted. So name -> address -> name is the identity for every name that
// is accepted, and a name that merely looks alike ("007" where the format
// writes "7") is refused.
//
// What the reader needs of the grid comes through Grid. Nothing is
// allocated and no file is touched; the work is bounded by the name's
// length, the number of tokens (at most kMaxTokens) and kMaxTries.
// The parsed pattern as the reader sees it: literal pieces (null marks a
// token's place) and, per token, its format text, token number and compiled
// format.
struct krDBMNamePattern {
    const char* const* pieces;
    std::size_t numPieces;
    const char* const* formats;
    const int* tokens;
    const krDBMTokenFormat* compiled;
    std::size_t numTokens;
};

class krDBMNameReader {
public:
    using Pattern = krDBMNamePattern;

    // The grid a name is read against: its levels, and functions called
    // with `context`. Plain function pointers rather than an interface
    // class, so that the module exports no type information of its own.
    struct Grid {
        void* context;
        int firstLevel;
        int numLevels;
        // Rows and columns of a level; false when it has no entry.
        bool (*levelDimensions)(void* context, int level, int& rows, int& columns);
        // Name of level entry `entry` (0 the first level); null for none.
        const char* (*levelName)(void* context, int entry);
        // Text of a text token other than "LEVELNAME" ("DSNAME", "DSTITLE",
        // "FILEFORMAT").
        const char* (*tokenText)(void* context, int token);
        // The name of tile (level, col, row) in `name`, a buffer of
        // kNameCapacity characters: its length, 0 when none can be built.
        std::size_t (*buildName)(void* context, int level, int col, int row, char* name);
    };

    enum Result {
        kFound,         // the name is that of the address given
        kNotInvertible, // the pattern cannot be read back (see isInvertible)
        kNoMatch,       // the name is no name the pattern builds
        kOutsideGrid    // the name is that of the address given, which is no
                        // tile of the grid (no such level, or a column or
                        // row outside it)
    };

    static const std::size_t kNameCapacity = krDBMLimits::kPathCapacity;
    static const std::size_t kMaxTokens = 64;
    static const unsigned int kMaxTries = 20000;

    // True when names of the pattern can be read back: it has at most
    // kMaxTokens tokens, none of them a coordinate token ("LONDEG" ...
    // "LATSEC10", "SWLATDEG", "SWLONDEG"), and tokens that fix the level,
    // the column and the row. A value is fixed by its token, by the token
    // with an offset only ("COL+1"), by "QUADKEY" or "QUADKEY_R" (level,
    // column and row), or by tokens with division and remainder whose groups
    // of digits join up ("COL/1000000", "COL/1000%1000", "COL%1000": sorted
    // by divisor, the first divides by 1, each divisor times its modulus is
    // the next divisor, and the last has no modulus; at most four groups).
    // The level is also fixed by "LEVEL_R", "LEVELNAME", and by "NUMTEXELSX"
    // and "NUMTEXELSY" when every level (`firstLevel` on) lies within 0 to
    // 30 (they write 0 for any other), and needs nothing when the grid has
    // one level; the row is
    // also fixed by "ROW_R"; column and row need nothing when no level has
    // more than one of them (`maxColumns`, `maxRows`: the grid's largest
    // counts).
    static bool isInvertible(const Pattern& pattern, int firstLevel, int numLevels, int maxRows, int maxColumns);

    // Reads the `length` characters at `name`. On kFound and kOutsideGrid
    // the address is in `level`, `col` and `row`; otherwise they are left
    // as they were.
    static Result read(const Pattern& pattern, const Grid& grid, const char* name, std::size_t length,
                       int& level, int& col, int& row);

    krDBMNameReader() = delete;
};

#endif
