#ifndef KRDBM_TILES_PATTERNPROBE_H
#define KRDBM_TILES_PATTERNPROBE_H

#include "krdbmgriddataset.h"

#include <string>

class lxGridDataset;

namespace tiles {

// A grid dataset of the module over a scratch copy of a grid record: the
// same texts, levels, coverage and coordinate systems, but a pattern of the
// caller's choice and no directories. It shows how the module parses a
// pattern and which file name it builds for a tile, so the diagnostics
// reason from the module's own behaviour rather than from a copy of it.
// Names are built without touching the file system or giving notices.
class PatternProbe : public krDBMGridDataset {
public:
    PatternProbe(const lxGridDataset& record, const std::string& pattern);
    ~PatternProbe() override;
    PatternProbe(const PatternProbe&) = delete;
    PatternProbe& operator=(const PatternProbe&) = delete;

    // The module's parse of the pattern: the literal pieces (null for a
    // token's place), then per token its format and number.
    int numPieces() { return getNumFilenameStrings(); }
    const char* piece(int index) { return getFilenameParsedString(index); }
    const char* format(int token) { return getFilenameTokenFormat(token); }
    int tokenNumber(int token) { return getFilenameTokenEnum(token); }

    // The file name the module builds for the tile; false when it builds
    // none (a name or a token's text too long for its buffer).
    bool name(int level, int column, int row, std::string& out);

private:
    lxGridDataset* m_scratch;
};

// While one lives, every notice is held back: a probe's configuration
// repeats the notices of the dataset's own (progress, a coordinate system it
// cannot make). For the one thread that uses the module at that time.
class QuietNotices {
public:
    QuietNotices();
    ~QuietNotices();
    QuietNotices(const QuietNotices&) = delete;
    QuietNotices& operator=(const QuietNotices&) = delete;

private:
    int m_threshold;
};

}  // namespace tiles

#endif
