#ifndef KRDBM_TILES_TOKENROLES_H
#define KRDBM_TILES_TOKENROLES_H

#include <string>

namespace tiles {

// What a filename token's value depends on, as the diagnostics reason about
// it. Tokens are known by the module's names, so the table may name a token
// before the module has it; a token of the module that the table lacks
// counts as depending on everything (kUnknown).
class TokenRoles {
public:
    enum Axis {
        kDataset,  // the same for every tile of the dataset
        kLevel,    // the same for every tile of a level
        kColumn,   // changes with the column only
        kRow,      // changes with the row only
        kUnknown
    };

    static Axis axisOf(int token);
    // Computed from the coverage: "**" without one.
    static bool isCoordinate(int token);
    // Different columns (or rows) always give different texts.
    static bool isOneToOne(int token);
    // "$(COL), $(LONDEG), ..." for messages: the tokens of the module that
    // change with `axis`.
    static std::string tokensOf(Axis axis);
};

}  // namespace tiles

#endif
