#ifndef KRDBM_FILENAMETOKENS_H
#define KRDBM_FILENAMETOKENS_H

#include <cstddef>

// The tokens of a grid's filename pattern: their numbers, names and default
// formats. Constant data shared by every grid dataset.
class krDBMFilenameTokens {
public:
    enum Token {
        kLevel = 0,
        kNumTexelsX,
        kNumTexelsY,
        kLevelName,
        kCol,
        kRow,
        kLonDeg,
        kLonMin,
        kLonSec,
        kLonSec10,
        kLatDeg,
        kLatMin,
        kLatSec,
        kLatSec10,
        kLevelR,
        kDsName,
        kDsTitle,
        kSwLatDeg,
        kSwLonDeg,
        kFileFormat,
        // Appended after the original twenty, so every token keeps its
        // number: the row counted from the north edge of the level.
        kRowR,
        // The tile's quadkey: as many digits as the level number, with the
        // row (kQuadkey) or the row counted from the north edge (kQuadkeyR).
        kQuadkey,
        kQuadkeyR,
        kNumTokens
    };

    // The longest token name has this many characters.
    static const std::size_t kMaxNameLength = 10;

    // The number of the token named by the `length` characters at `name`
    // (exact, case-sensitive), or -1.
    static int find(const char* name, std::size_t length);

    // Name and default format ("%d" or "%s") of a token; null out of range.
    static const char* getName(int token);
    static const char* getDefaultFormat(int token);
    // True for tokens whose value is a text, false for int tokens.
    static bool isText(int token);
    // True for the tokens computed from the tile's position ("LONDEG" to
    // "LATSEC10", "SWLATDEG", "SWLONDEG").
    static bool isCoordinate(int token);

    krDBMFilenameTokens() = delete;
};

#endif
