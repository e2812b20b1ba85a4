/*
 * Answers lookups over two constant tables indexed by token number, so a token's name, default
 * format and kind come from the same position.
 */
#include "krdbmfilenametokens.h"

#include <cstring>

namespace {

// The order has to follow the Token enum, since find returns the index itself: "COL" is entry 4,
// which is kCol.
const char* const kNames[krDBMFilenameTokens::kNumTokens] = {
    "LEVEL",    "NUMTEXELSX", "NUMTEXELSY", "LEVELNAME", "COL",      "ROW",    "LONDEG",
    "LONMIN",   "LONSEC",     "LONSEC10",   "LATDEG",    "LATMIN",   "LATSEC", "LATSEC10",
    "LEVEL_R",  "DSNAME",     "DSTITLE",    "SWLATDEG",  "SWLONDEG", "FILEFORMAT", "ROW_R",
    "QUADKEY",  "QUADKEY_R"};

const char* const kDefaultFormats[krDBMFilenameTokens::kNumTokens] = {
    "%d", "%d", "%d", "%s", "%d", "%d", "%d", "%d", "%d", "%d",
    "%d", "%d", "%d", "%d", "%d", "%s", "%s", "%d", "%d", "%s", "%d", "%s", "%s"};

bool inRange(int token)
{
    return token >= 0 && token < krDBMFilenameTokens::kNumTokens;
}

}  // namespace

int krDBMFilenameTokens::find(const char* name, std::size_t length)
{
    // The name needs no terminator: comparing lengths first keeps "ROW" from matching "ROW_R" and
    // keeps memcmp within both texts.
    if (!name || length > kMaxNameLength)
        return -1;
    for (int token = 0; token < kNumTokens; ++token) {
        if (std::strlen(kNames[token]) == length && std::memcmp(kNames[token], name, length) == 0)
            return token;
    }
    return -1;
}

const char* krDBMFilenameTokens::getName(int token)
{
    return inRange(token) ? kNames[token] : nullptr;
}

const char* krDBMFilenameTokens::getDefaultFormat(int token)
{
    return inRange(token) ? kDefaultFormats[token] : nullptr;
}

bool krDBMFilenameTokens::isText(int token)
{
    // The second character decides, so default formats have to start with "%d" or "%s".
    return inRange(token) && kDefaultFormats[token][1] == 's';
}

bool krDBMFilenameTokens::isCoordinate(int token)
{
    return (token >= kLonDeg && token <= kLatSec10) || token == kSwLatDeg || token == kSwLonDeg;
}
