#ifndef KRDBM_TILES_INFOREPORT_H
#define KRDBM_TILES_INFOREPORT_H

#include "diagnostics/PatternDiagnostics.h"
#include "session/DatasetLookup.h"

#include <optional>
#include <string>
#include <vector>

namespace tiles {

class TileSession;

// What `info` reports of a session: every dataset's configuration as the
// module sees it, computed once. Its text (InfoText) and its JSON
// (InfoJson) are two views of this one model, so they cannot disagree.
struct InfoReport {
    // A record's coordinate system and what the module made of it.
    struct CoordSys {
        std::string name;
        std::string kind;  // "geographic", "projected"; "" when the module made none
    };
    struct Area {
        double originX = 0.0;
        double originY = 0.0;
        double extentX = 0.0;
        double extentY = 0.0;
    };
    struct Level {
        int level = 0;
        std::string name;
        int columns = 0;
        int rows = 0;
        unsigned long long tiles = 0;  // none when a dimension is negative
        // Tiles whose file name another tile of the level shares;
        // SharedNames::kNotCounted when they were not counted.
        long long sharedNames = SharedNames::kNotCounted;
        DatasetLookup::Tile firstTile;  // tile (0, 0), as the module resolves it
    };
    struct Dataset {
        std::string name;
        std::string title;
        bool configured = false;
        std::string notConfiguredReason;  // empty when configured
        std::string rootPath;             // after the overlap correction
        std::string givenRootPath;        // as the record file gave it
        std::string volume;
        // The record's search directories by slot, "" for an empty slot.
        std::vector<std::string> searchDirectories;
        std::vector<DatasetLookup::Directory> searchOrder;
        // The pattern's findings, then the levels' (PatternDiagnostics).
        std::vector<Finding> findings;
        std::string fileFormat;
        std::string pattern;
        std::optional<CoordSys> dataCoordSys;  // none: the record has none
        std::optional<CoordSys> gridCoordSys;
        std::optional<Area> coverage;
        std::optional<Area> dataExtent;
        int firstLevel = 0;
        int lastLevel = 0;
        int numLevels = 0;
        std::vector<Level> levels;
        // Why its tiles cannot be looked for (TileSession::unusableReason);
        // empty when they can.
        std::string unusableReason;
    };

    std::string recordFile;
    std::string module;
    std::string database;
    std::vector<Dataset> datasets;

    // The report of every dataset of `session`, each tile (0, 0) resolved
    // by the module.
    static InfoReport of(const TileSession& session);
};

}  // namespace tiles

#endif
