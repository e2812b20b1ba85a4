#ifndef KRDBM_TILES_SYNTHETICPYRAMID_H
#define KRDBM_TILES_SYNTHETICPYRAMID_H

#include "svg/SvgReport.h"

// Pictures of pyramids that exist only as a function of (level, column,
// row), for drawing levels far larger than a test can check on disk.
namespace syntheticpyramid {

// One dataset of square levels 1 x 1 up to `lastSide` x `lastSide` tiles
// (a power of two) and one of 2 x 1 up to as wide, half as tall: a data extent
// with tiles outside it, a part of the deepest levels not built yet (with a
// few orphans), holes scattered through the data and a patch not accessible.
tiles::SvgReport::Picture realistic(int lastSide);

// The same levels drawn at the most the picture allows: blocks that take
// turns between all missing and all present, each with a hole, an orphan
// and a tile not accessible, so that no two neighbours share a path and
// every block has every marker; every tile drawn tile by tile differs from
// the next.
tiles::SvgReport::Picture worstCase(int lastSide);

}  // namespace syntheticpyramid

#endif
