#ifndef KRDBM_TILES_PATTERNDIAGNOSTICS_H
#define KRDBM_TILES_PATTERNDIAGNOSTICS_H

#include "diagnostics/SharedNames.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class lxGridDataset;

namespace tiles {

class PatternLayout;
class PatternProbe;

// One thing in a dataset's record that makes the module do what its author
// probably did not mean: where it is, what is wrong and what the module
// does with it.
struct Finding {
    std::string field;        // "datasets[0].pattern"
    bool hasOffset = false;   // the place in the pattern, counted from 0
    std::size_t offset = 0;
    std::string message;

    // "krdbm-tiles: world.json: datasets[0].pattern: offset 5: <message>"
    std::string line(const std::string& recordFile) const;
};

// Reads a dataset's filename pattern and record the way the module does
// (through PatternProbe, the module's own parse and token texts) and finds:
//   - text in the shape of a token that names none, with the token meant
//     when the name is near one (letter case included), and tokens the
//     module never reads because a "$" before them takes their start;
//   - formats that do not fit their token, which the module replaces by the
//     token's default, and "%" text that starts no format;
//   - coordinate tokens without a coverage ("**") or whose coverage names
//     no coordinate system (its numbers are taken as degrees);
//   - no token that varies with the column, the row or the level, where
//     the dataset has several of them;
//   - ".." components, which leave the dataset's directory;
//   - tokens whose text, or names, the module cannot write (too long);
//   - per level (levelFindings): tiles whose file name another tile of
//     the level shares, counted exactly (SharedNames).
class PatternDiagnostics {
public:
    // `index` is the dataset's place in the record file.
    PatternDiagnostics(const lxGridDataset& record, int index);
    ~PatternDiagnostics();
    PatternDiagnostics(const PatternDiagnostics&) = delete;
    PatternDiagnostics& operator=(const PatternDiagnostics&) = delete;

    // The findings in the pattern and the record, in the pattern's order.
    const std::vector<Finding>& findings() const { return m_findings; }

    // The shared-name count of a level, made once per level.
    const SharedNames::Level& sharedNames(int level);
    // The findings of the levels' shared names, level by level: of the
    // levels in `levels`, or of every level when it is empty.
    std::vector<Finding> levelFindings(const std::vector<int>& levels = {});

    // Every finding, the pattern's then the levels', as the lines shown on
    // stderr, naming `recordFile`.
    std::vector<std::string> lines(const std::string& recordFile, const std::vector<int>& levels = {});

private:
    void findPlaceholders();
    void findFormats();
    void findPercentText();
    void findCoordinates();
    void findAxes();
    void findParentComponents();
    void findUnwritable();
    void add(bool hasOffset, std::size_t offset, const std::string& message);
    // What the module does with the text at `offset`, for messages.
    std::string fateAt(std::size_t offset) const;
    // The text of the piece or token at `offset`.
    std::string partAt(std::size_t offset) const;

    const lxGridDataset& m_record;
    std::string m_field;
    std::string m_pattern;
    std::unique_ptr<PatternProbe> m_probe;
    std::unique_ptr<PatternLayout> m_layout;
    std::unique_ptr<SharedNames> m_sharedNames;
    std::vector<std::pair<int, SharedNames::Level>> m_levels;
    std::vector<Finding> m_findings;
    int m_axisFindings = 0;
};

}  // namespace tiles

#endif
