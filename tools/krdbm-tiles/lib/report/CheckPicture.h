#ifndef KRDBM_TILES_CHECKPICTURE_H
#define KRDBM_TILES_CHECKPICTURE_H

#include "svg/SvgReport.h"

namespace tiles {

struct CheckReport;

// How much of each level the picture draws.
enum class PictureExtent {
    data,  // the tiles that meet the data area, where the check had one
    grid,  // every tile
};

// The check report as the picture reads it: each level's tiles through
// their category. The picture refers to the report, which must outlive it.
class CheckPicture {
public:
    static SvgReport::Picture of(const CheckReport& report, PictureExtent extent);
};

}  // namespace tiles

#endif
