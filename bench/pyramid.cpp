/*
 * The constructor does the work: it creates the tile files level by level and notes each level's
 * size, the tile count and success, while pattern() picks the filename pattern for the same
 * layout.
 */
#include "pyramid.h"

#include <cstdio>
#include <fstream>

Pyramid::Pyramid(Layout layout) : m_layout(layout), m_folder("pyramid"), m_numTiles(0), m_ready(true)
{
    for (int level = 0; level < kLevels; ++level) {
        const int side = 1 << level;
        m_levels.emplace_back(side, side);
        char folder[16];
        std::snprintf(folder, sizeof(folder), "L%02d", level);
        const std::string levelDirectory = m_folder.makeDir(folder);
        for (int row = 0; row < side; ++row) {
            // An ofstream creates no directories, so the row's directory has to exist before its
            // tiles are opened.
            if (layout == kRowDirectories)
                m_folder.makeDir(std::string(folder) + "/R" + std::to_string(row));
            for (int col = 0; col < side; ++col) {
                char name[64];
                std::snprintf(name, sizeof(name), layout == kRowDirectories ? "/R%d/C%d.dds" : "/R%d_C%d.dds", row,
                              col);
                std::ofstream file(levelDirectory + name);
                // One failed open leaves this false for good, though the loop carries on.
                m_ready = m_ready && file.good();
                ++m_numTiles;
            }
        }
    }
}

const char* Pyramid::pattern() const
{
    return m_layout == kRowDirectories ? "L%02d$(LEVEL)/R$(ROW)/C$(COL).$(FILEFORMAT)"
                                       : "L%02d$(LEVEL)/R$(ROW)_C$(COL).$(FILEFORMAT)";
}
