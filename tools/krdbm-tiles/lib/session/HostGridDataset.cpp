/*
 * Puts what the module's grid dataset and its record hold into standard strings and vectors for
 * messages and listings. The record is attached on construction, and the accessors that read
 * through it fall back to an empty text when a link is missing. Directories and paths are gathered
 * by asking the module for index 0, 1, 2 and so on until it refuses. patternPieces has the pattern
 * parsed on demand, and partsVaryingPerTile works on its result.
 */
#include "session/HostGridDataset.h"
#include "krdbmdefs.h"
#include "krdbmlimits.h"
#include "lxGridDataset.h"
#include "lxLayout.h"
#include "lxLevel.h"
#include "lxLevelList.h"
#include "session/HiddenNotices.h"

namespace tiles {

namespace {

// A candidate path is a directory and a name, each held to the module's
// path buffer.
const unsigned int kCandidateCapacity = 2 * krDBMLimits::kPathCapacity;

// Whether token `token` (a number of getFilenameTokenEnum) writes what only
// the level fixes: the level, its name and texel counts, the dataset's
// name and title, the file format, arithmetic on the level.
bool fixedPerLevel(int token)
{
    switch (token) {
    case 0: case 1: case 2: case 3: case 14: case 15: case 16: case 19: case 100: case 114:
        return true;
    // A number not listed above counts as varying from tile to tile.
    default:
        return false;
    }
}

}  // namespace

HostGridDataset::HostGridDataset(lxGridDataset* record, const lxDataExtent* dataExtent)
{
    setLxGridDataset(record);
    if (dataExtent)
        m_dataExtent = *dataExtent;
}

HostGridDataset::HostGridDataset(const HostGridDataset& other) = default;

HostGridDataset::~HostGridDataset() = default;

lxGridDataset* HostGridDataset::record() const
{
    return getLxGridDataset();
}

const lxDataExtent* HostGridDataset::dataExtent() const
{
    return m_dataExtent ? &*m_dataExtent : nullptr;
}

const char* HostGridDataset::levelName(int level) const
{
    const lxLayout* layout = record() ? record()->getLayout() : nullptr;
    const lxLevelList* levels = layout ? layout->getLevelList() : nullptr;
    // The list is indexed from the first level: with a first level of 3, level 5 is entry 2.
    const lxLevel* entry = levels ? levels->getLevel(level - getFirstLevel()) : nullptr;
    return entry && entry->getName() ? entry->getName() : "";
}

std::string HostGridDataset::noNameText(const std::string& tile) const
{
    // The limits quoted are one less than the buffer capacities, which leaves room for the
    // terminating null.
    return "builds no file name for tile " + tile + " (pattern \"" + getFilenamePattern() +
           "\"): the name would be empty or longer than " + std::to_string(krDBMLimits::kPathCapacity - 1) +
           " characters, or a token's text longer than " + std::to_string(krDBMLimits::kTokenCapacity - 1);
}

std::string HostGridDataset::notConfiguredReason() const
{
    // Without a directory the module leaves the dataset unconfigured and
    // says nothing; every other refusal comes with a notice.
    if (!*getVolume() && !*getRootPath())
        return "it has neither a volume nor a root path";
    return HiddenNotices::whereShown();
}

std::vector<std::string> HostGridDataset::candidateDirectories() const
{
    std::vector<std::string> directories;
    char directory[kCandidateCapacity];
    // The first index refused ends the list, so the loop needs no count beforehand.
    for (int index = 0; getCandidateDirectory(index, directory, sizeof directory) == KR_SUCCESS; ++index)
        directories.push_back(directory);
    return directories;
}

std::vector<bool> HostGridDataset::partsVaryingPerTile()
{
    std::vector<bool> parts;
    const std::vector<PatternPiece> pieces = patternPieces();
    if (pieces.empty())
        return parts;
    // A pattern without separators is still one part, and back() below needs an element.
    parts.push_back(false);
    for (const PatternPiece& piece : pieces) {
        if (piece.isToken) {
            if (!fixedPerLevel(piece.token))
                parts.back() = true;
            continue;
        }
        for (char c : piece.text) {
            // Each separator opens a new part. For token 0, the text "/x" and token 4, the parts
            // go from {false} to {false, false} and end as {false, true}, as only token 4 varies.
            if (c == '/' || c == '\\')
                parts.push_back(false);
        }
    }
    return parts;
}

std::vector<HostGridDataset::PatternPiece> HostGridDataset::patternPieces()
{
    std::vector<PatternPiece> pieces;
    // Parsed only when no pieces are stored yet; this call is why the method cannot be const.
    if (getNumFilenameStrings() == 0 && !ParseNameFormat())
        return pieces;
    int token = 0;
    for (int i = 0; i < getNumFilenameStrings(); ++i) {
        // A null string marks the place of a token. Tokens are numbered on their own, so for "a",
        // null, "b", null the tokens 0 and 1 stand at i = 1 and i = 3.
        const char* piece = getFilenameParsedString(i);
        if (piece) {
            pieces.push_back({false, piece, -1});
        } else {
            const char* format = getFilenameTokenFormat(token);
            pieces.push_back({true, format ? format : "", getFilenameTokenEnum(token)});
            ++token;
        }
    }
    return pieces;
}

std::string HostGridDataset::fileFormat() const
{
    return record() ? std::string(record()->fileFormat().c_str()) : std::string();
}

std::vector<std::string> HostGridDataset::candidatePaths(int level, int column, int row)
{
    std::vector<std::string> paths;
    char path[kCandidateCapacity];
    // Empty when index 0 is already refused.
    for (int index = 0; getCandidatePath(level, column, row, index, path, sizeof path) == KR_SUCCESS; ++index)
        paths.push_back(path);
    return paths;
}

}  // namespace tiles
