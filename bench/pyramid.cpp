#include "pyramid.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

Pyramid::Pyramid() : m_folder("pyramid"), m_numTiles(0), m_ready(true)
{
    for (int level = 0; level < kLevels; ++level) {
        const int rows = 1 << level;
        const int columns = 2 << level;
        m_levels.emplace_back(rows, columns);
        char folder[16];
        std::snprintf(folder, sizeof(folder), "L%02d", level);
        const std::string levelDirectory = m_folder.makeDir(folder);
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < columns; ++col) {
                char name[64];
                std::snprintf(name, sizeof(name), "/R%d_C%d.dds", row, col);
                std::ofstream file(levelDirectory + name);
                m_ready = m_ready && file.good();
                ++m_numTiles;
            }
        }
    }
}
