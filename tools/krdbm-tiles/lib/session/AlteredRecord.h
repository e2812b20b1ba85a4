#ifndef KRDBM_TILES_ALTEREDRECORD_H
#define KRDBM_TILES_ALTEREDRECORD_H

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class lxGridDataset;

namespace tiles {

class HostGridDataset;

// A copy of a configured dataset's grid record with some of its claims
// changed, configured by the module as the session configures the
// original: to ask what the dataset's names would mean if the record said
// otherwise. The copy shares the original's coordinate systems and
// coverage; its directories are the original's after configuration, so a
// name under a candidate directory of the original is one under the same
// directory of the copy. The module's notices are not shown meanwhile.
class AlteredRecord {
public:
    struct Changes {
        std::optional<std::string> fileFormat;
        std::optional<std::string> pattern;
        std::optional<int> firstLevel;
        // Per level, in the level list's order; empty: as in the record.
        std::vector<std::string> levelNames;
        std::vector<std::pair<int, int>> levelSizes;  // columns, rows
    };

    AlteredRecord(const HostGridDataset& original, const Changes& changes);
    ~AlteredRecord();
    AlteredRecord(const AlteredRecord&) = delete;
    AlteredRecord& operator=(const AlteredRecord&) = delete;

    // The dataset on the changed record; null when the module does not
    // configure it.
    HostGridDataset* dataset() const { return m_configured ? m_dataset.get() : nullptr; }

private:
    lxGridDataset* m_record;
    std::unique_ptr<HostGridDataset> m_dataset;
    bool m_configured = false;
};

}  // namespace tiles

#endif
