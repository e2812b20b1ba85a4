#ifndef KRDBM_TILES_INFOJSON_H
#define KRDBM_TILES_INFOJSON_H

#include <ostream>

namespace tiles {

struct InfoReport;

// `info --json`: the report as one JSON document (schemas/info.schema.json).
class InfoJson {
public:
    static void write(std::ostream& out, const InfoReport& report);
};

}  // namespace tiles

#endif
