#ifndef KRDBM_TILES_TMSFILESURVEY_H
#define KRDBM_TILES_TMSFILESURVEY_H

#include <string>
#include <vector>

namespace tiles {

// What lies under a TMS pyramid's root folder: one folder per level named
// by its number, one per column, one file per row ("3/4/1.png"), numbers
// written as $(LEVEL), $(COL) and $(ROW) write them (no leading zeros).
// Per level it keeps the number of tiles, their column and row bounds and
// the names of a few of them (the first and those at the bounds), so that
// a record can be checked against the files without holding every name.
class TmsFileSurvey {
public:
    struct Level {
        int number = 0;
        long long tiles = 0;
        int minColumn = 0;
        int maxColumn = 0;
        int minRow = 0;
        int maxRow = 0;
        // Names relative to the root: the first tile read, then those at the
        // least and greatest column and row (some may be the same file).
        std::vector<std::string> sampleNames;
    };

    // Reads the folders under `root`. Files whose names end in another
    // extension than `extension` are not counted at all (a web viewer's
    // pages, a document); those that end in it but are no tile name are.
    // Throws Error naming `root` when it cannot be read.
    static TmsFileSurvey read(const std::string& root, const std::string& extension);

    const std::string& root() const { return m_root; }
    // The folders named by a level number, with tiles or not.
    const std::vector<int>& levelFolders() const { return m_levelFolders; }
    const std::vector<Level>& levels() const { return m_levels; }  // by number, only those with tiles
    long long tiles() const;
    // Files with the extension under a level folder that are no tile name
    // ("4/x/1.png", "4/1.png", "4/01/1.png"), and folders under the root
    // that are not named by a level number ("L04", "004"): counts and the
    // first one found.
    long long otherFiles() const { return m_otherFiles; }
    const std::string& firstOtherFile() const { return m_firstOtherFile; }
    const std::vector<std::string>& otherFolders() const { return m_otherFolders; }

    // The number a name of digits is, as %d writes it (no sign, no leading
    // zero, at most 9 digits), or -1.
    static int numberOf(const std::string& text);

private:
    void readLevel(const std::string& root, const std::string& folder, int number, const std::string& extension);
    void addOther(const std::string& name);

    std::string m_root;
    std::vector<Level> m_levels;
    std::vector<int> m_levelFolders;
    long long m_otherFiles = 0;
    std::string m_firstOtherFile;
    std::vector<std::string> m_otherFolders;
};

}  // namespace tiles

#endif
