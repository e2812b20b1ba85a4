#include "report/TileList.h"
#include "check/CheckReport.h"
#include "check/TileStatus.h"
#include "krdbmdefs.h"
#include "report/JsonWriter.h"
#include "session/HostGridDataset.h"
#include "TilesError.h"
#include "zuPrintable.h"

#include <memory>

namespace tiles {

namespace {

const unsigned int kPathCapacity = 4096;

// What the lists call a tile: the most particular kind it is.
const char* categoryWord(const LevelCheck& level, int column, int row)
{
    if (level.isFound(column, row))
        return level.isOrphan(column, row) ? "orphan" : "found";
    return level.isHole(column, row) ? "hole" : "missing";
}

bool listed(const LevelCheck& level, int column, int row, unsigned kinds)
{
    if (level.isFound(column, row))
        return (kinds & TileList::kFound) || ((kinds & TileList::kOrphans) && level.isOrphan(column, row));
    if (!level.isMissing(column, row))
        return false;  // outside the data area, or not accessible
    return (kinds & TileList::kMissing) || ((kinds & TileList::kHoles) && level.isHole(column, row));
}

// Resolves the paths of a dataset's tiles on a copy of its own, as the
// checker's threads do, with the module's candidate paths: no notice, and
// no file status query for a missing tile.
class PathFinder {
public:
    explicit PathFinder(const HostGridDataset& dataset) : m_copy(new HostGridDataset(dataset)) {}

    // Where the found tile is: the first candidate that exists (where it
    // was expected when it went since the check).
    std::string found(int level, int column, int row)
    {
        std::string reason;
        std::string last;
        for (int candidate = 0; next(level, column, row, candidate); ++candidate) {
            if (!m_path[0])
                continue;
            last = m_path;
            if (TileStatus::query(m_path, reason) == TileState::kFound)
                return last;
        }
        return last;
    }

    // Where the dataset's own directory (volume and root path, the last
    // candidate) would hold the tile.
    std::string expected(int level, int column, int row)
    {
        std::string last;
        for (int candidate = 0; next(level, column, row, candidate); ++candidate) {
            if (m_path[0])
                last = m_path;
        }
        return last;
    }

private:
    // Candidate `candidate` in m_path; false past the last one. A path too
    // long for the buffer is left empty, as getFilename skips it.
    bool next(int level, int column, int row, int candidate)
    {
        m_path[0] = '';
        m_path[1] = '\0';
        const int result = m_copy->getCandidatePath(level, column, row, candidate, m_path, kPathCapacity);
        return result == KR_SUCCESS || m_path[0] == '\0';
    }

    std::unique_ptr<HostGridDataset> m_copy;
    char m_path[kPathCapacity];
};

// One line of the list: a tile (`column` and `row` given) or a stray.
void writeEntry(std::ostream& out, JsonWriter& json, TileList::Form form, const std::string& dataset, int level,
                const int* column, const int* row, const char* category, const std::string& path)
{
    switch (form) {
    case TileList::Form::kLines:
        out << level << ' ';
        if (column)
            out << *column << ' ' << *row;
        else
            out << "- -";
        out << ' ' << zuPrintable::text(path) << '\n';
        break;
    case TileList::Form::kPaths:
        out << zuPrintable::text(path) << '\n';
        break;
    case TileList::Form::kNulPaths:
        out << path << '\0';
        break;
    case TileList::Form::kJsonLines:
        json.beginObject(true);
        json.member("dataset", dataset);
        json.member("level", level);
        if (column) {
            json.member("column", *column);
            json.member("row", *row);
        }
        json.member("category", category);
        json.member("path", path);
        json.endObject();
        json.finish();
        break;
    }
}

}  // namespace

const std::vector<std::pair<std::string, unsigned>>& TileList::kindWords()
{
    static const std::vector<std::pair<std::string, unsigned>> words = {
        {"missing", kMissing}, {"holes", kHoles}, {"orphans", kOrphans}, {"found", kFound}, {"strays", kStrays}};
    return words;
}

void TileList::write(std::ostream& out, const CheckReport& report, const std::vector<const HostGridDataset*>& datasets,
                     unsigned kinds, Form form)
{
    JsonWriter json(out);
    for (std::size_t i = 0; i < report.datasets.size(); ++i) {
        const DatasetCheck& dataset = report.datasets[i];
        PathFinder paths(*datasets[i]);
        for (const LevelCheck& level : dataset.levels) {
            for (int row = 0; row < level.rows; ++row) {
                for (int column = 0; column < level.columns; ++column) {
                    if (!listed(level, column, row, kinds))
                        continue;
                    const std::string path = level.isFound(column, row) ? paths.found(level.level, column, row)
                                                                        : paths.expected(level.level, column, row);
                    writeEntry(out, json, form, dataset.name, level.level, &column, &row,
                               categoryWord(level, column, row), path);
                }
            }
            if (kinds & kStrays) {
                for (const LevelCheck::StrayFile& stray : level.strays)
                    writeEntry(out, json, form, dataset.name, level.level, nullptr, nullptr, "stray", stray.path);
            }
        }
    }
}

}  // namespace tiles
