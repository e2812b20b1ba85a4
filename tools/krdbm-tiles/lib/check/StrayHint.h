#ifndef KRDBM_TILES_STRAYHINT_H
#define KRDBM_TILES_STRAYHINT_H

#include <string>
#include <vector>

namespace tiles {

// Why a dataset's record and its files disagree, as far as the strays
// tell: the levels that found nothing (or fewer tiles than strays), and the
// change to the record under which most of a sample of the strays read
// back as tiles the check looks at (StrayHints).
struct StrayHint {
    std::vector<int> levels;
    // What the change corrects ("fileFormatCase", "levelNamePadding",
    // "levelNumberPadding", "rowDirection", "firstLevel",
    // "baseResolution"); empty when no change tried fits.
    std::string cause;
    // The change, in words: "\"fileFormat\": \"dds\" instead of \"DDS\"".
    std::string change;
    // The strays read back under each change, and how many of them are
    // tiles under the change that fits.
    int sampled = 0;
    int fitting = 0;
    // False where the pattern's names cannot be read back at all
    // (isFilenamePatternInvertible), so that no change was tested.
    bool readBack = true;
};

}  // namespace tiles

#endif
