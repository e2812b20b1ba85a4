#ifndef KRDBM_TILES_INFOJSON_H
#define KRDBM_TILES_INFOJSON_H

#include <ostream>

namespace tiles {

class TileSession;

// `info --json`: the datasets as the module configured them, as one JSON
// document (schemas/info.schema.json).
class InfoJson {
public:
    static void write(std::ostream& out, const TileSession& session);
};

}  // namespace tiles

#endif
