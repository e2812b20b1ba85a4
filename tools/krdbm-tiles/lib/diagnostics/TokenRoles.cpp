#include "diagnostics/TokenRoles.h"
#include "krdbmfilenametokens.h"
#include "krdbmtokenexpression.h"

#include <cstring>

namespace tiles {

namespace {

struct Role {
    const char* name;
    TokenRoles::Axis axis;
    bool coordinate;
    bool oneToOne;
};

// The longitude depends on the column only and the latitude on the row
// only: the module's grid transform has no rotation.
const Role kRoles[] = {
    {"LEVEL", TokenRoles::kLevel, false, false},
    {"NUMTEXELSX", TokenRoles::kLevel, false, false},
    {"NUMTEXELSY", TokenRoles::kLevel, false, false},
    {"LEVELNAME", TokenRoles::kLevel, false, false},
    {"LEVEL_R", TokenRoles::kLevel, false, false},
    {"COL", TokenRoles::kColumn, false, true},
    {"ROW", TokenRoles::kRow, false, true},
    {"ROW_R", TokenRoles::kRow, false, true},
    {"LONDEG", TokenRoles::kColumn, true, false},
    {"LONMIN", TokenRoles::kColumn, true, false},
    {"LONSEC", TokenRoles::kColumn, true, false},
    {"LONSEC10", TokenRoles::kColumn, true, false},
    {"SWLONDEG", TokenRoles::kColumn, true, false},
    {"LATDEG", TokenRoles::kRow, true, false},
    {"LATMIN", TokenRoles::kRow, true, false},
    {"LATSEC", TokenRoles::kRow, true, false},
    {"LATSEC10", TokenRoles::kRow, true, false},
    {"SWLATDEG", TokenRoles::kRow, true, false},
    {"DSNAME", TokenRoles::kDataset, false, false},
    {"DSTITLE", TokenRoles::kDataset, false, false},
    {"FILEFORMAT", TokenRoles::kDataset, false, false},
};

// A token with arithmetic has the axis of the token it computes from, and
// is not one to one ("COL/1000" is the same for a thousand columns).
const Role* roleOf(int token)
{
    const char* name = krDBMFilenameTokens::getName(krDBMTokenExpression::valueTokenOf(token));
    if (!name)
        return nullptr;
    for (const Role& role : kRoles) {
        if (std::strcmp(role.name, name) == 0)
            return &role;
    }
    return nullptr;
}

}  // namespace

TokenRoles::Axis TokenRoles::axisOf(int token)
{
    const Role* role = roleOf(token);
    return role ? role->axis : kUnknown;
}

bool TokenRoles::isCoordinate(int token)
{
    const Role* role = roleOf(token);
    return role && role->coordinate;
}

bool TokenRoles::isOneToOne(int token)
{
    const Role* role = roleOf(token);
    return role && role->oneToOne && krDBMTokenExpression::valueTokenOf(token) == token;
}

std::string TokenRoles::tokensOf(Axis axis)
{
    std::string names;
    for (int token = 0; token < krDBMFilenameTokens::kNumTokens; ++token) {
        if (axisOf(token) != axis)
            continue;
        names += (names.empty() ? "$(" : ", $(") + std::string(krDBMFilenameTokens::getName(token)) + ")";
    }
    return names;
}

}  // namespace tiles
