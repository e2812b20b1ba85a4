#ifndef KRDBM_TILES_INFOJSON_H
#define KRDBM_TILES_INFOJSON_H

#include <memory>
#include <ostream>
#include <vector>

namespace tiles {

class PatternDiagnostics;
class TileSession;

// `info --json`: the datasets as the module configured them, as one JSON
// document (schemas/info.schema.json). `diagnostics[i]` holds the findings
// and shared-name counts of dataset i.
class InfoJson {
public:
    static void write(std::ostream& out, const TileSession& session,
                      const std::vector<std::unique_ptr<PatternDiagnostics>>& diagnostics);
};

}  // namespace tiles

#endif
