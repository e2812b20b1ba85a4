#ifndef KRDBM_TILES_LEVELRANGE_H
#define KRDBM_TILES_LEVELRANGE_H

#include <string>
#include <vector>

namespace tiles {

// An inclusive range of level numbers, as "A-B" or a single "A".
class LevelRange {
public:
    // Every level.
    LevelRange();
    LevelRange(int first, int last);

    // Throws Error for a text that is not "A" or "A-B" with 0 <= A <= B.
    static LevelRange parse(const std::string& text);

    int first() const { return m_first; }
    int last() const { return m_last; }
    bool contains(int level) const { return level >= m_first && level <= m_last; }

    // Ascending levels in words, runs joined: "level 2", "levels 0, 2-4";
    // "" for none.
    static std::string listText(const std::vector<int>& levels);

private:
    int m_first;
    int m_last;
};

}  // namespace tiles

#endif
