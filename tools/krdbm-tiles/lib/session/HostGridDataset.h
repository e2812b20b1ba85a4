#ifndef KRDBM_TILES_HOSTGRIDDATASET_H
#define KRDBM_TILES_HOSTGRIDDATASET_H

#include "krdbmgriddataset.h"
#include "lxRecordFile.h"

#include <optional>
#include <string>
#include <vector>

class lxGridDataset;

namespace tiles {

// The host's grid dataset: the module's grid dataset with its grid record
// attached on construction, and the data extent the record file gave it. A
// copy is a dataset of its own that can resolve tiles on another thread.
class HostGridDataset : public krDBMGridDataset {
public:
    // `dataExtent`: where the record file says the dataset holds data
    // (its dataExtent), or null.
    explicit HostGridDataset(lxGridDataset* record, const lxDataExtent* dataExtent = nullptr);
    HostGridDataset(const HostGridDataset& other);
    HostGridDataset& operator=(const HostGridDataset&) = delete;
    ~HostGridDataset() override;

    lxGridDataset* record() const;
    // The record file's data extent of the dataset; null without one.
    const lxDataExtent* dataExtent() const;
    // The name of the level's entry in the record's level list; "" for a
    // level without one.
    const char* levelName(int level) const;
    // Says that no file name can be built for `tile` (its text), and why.
    std::string noNameText(const std::string& tile) const;
    // Why the dataset is not configured, for messages.
    std::string notConfiguredReason() const;
    // The directories the module searches, in its order, each as it joins
    // a tile's name to it (getCandidateDirectory); for a dataset that is
    // not configured too.
    std::vector<std::string> candidateDirectories() const;
    // The paths the module tries for the tile, in its order
    // (getCandidatePath); none when it builds no name for it.
    std::vector<std::string> candidatePaths(int level, int column, int row);
    // The pattern cut at the separators ("/", "\\") of its literal text:
    // per part, whether it holds a token whose text differs from tile to
    // tile of a level (column, row, quadkey, coordinates). Empty when the
    // pattern cannot be parsed.
    std::vector<bool> partsVaryingPerTile();
    // The record's file format ("" without a record).
    std::string fileFormat() const;
    // One piece of the parsed pattern: literal text, or a token with its
    // number (as getFilenameTokenEnum gives it) and its format.
    struct PatternPiece {
        bool isToken;
        std::string text;  // the literal text, or the token's format
        int token;
    };
    // The parsed pattern's pieces in order; empty when it cannot be parsed.
    std::vector<PatternPiece> patternPieces();

private:
    std::optional<lxDataExtent> m_dataExtent;
};

}  // namespace tiles

#endif
