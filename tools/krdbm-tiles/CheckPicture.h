#ifndef KRDBM_TILES_CHECKPICTURE_H
#define KRDBM_TILES_CHECKPICTURE_H

#include "SvgReport.h"

namespace tiles {

struct CheckReport;

// The check report as the picture reads it: each level's tiles through
// their category. The picture refers to the report, which must outlive it.
class CheckPicture {
public:
    static SvgReport::Picture of(const CheckReport& report);
};

}  // namespace tiles

#endif
