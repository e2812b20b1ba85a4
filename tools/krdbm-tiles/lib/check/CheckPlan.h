#ifndef KRDBM_TILES_CHECKPLAN_H
#define KRDBM_TILES_CHECKPLAN_H

#include "check/CheckReport.h"

#include <functional>
#include <string>
#include <vector>

namespace tiles {

class HostGridDataset;
class TileSession;

// What one check will look at, decided before any tile is looked for: the
// datasets and levels chosen, each level's size, the tiles where data is
// expected (the data area: --within, or the dataset's own data extent),
// the tiles sharing a name, and the pattern and dataset findings.
class CheckPlan {
public:
    // What the check was asked for.
    struct Request {
        std::string dataset;        // empty: every dataset
        std::string levels;         // "A-B" or "A"; empty: every level
        std::string within;         // "X0,Y0,X1,Y1": the data area; empty: each dataset's data extent
        bool withinLonLat = false;  // `within` in degrees, converted into each grid's units
    };

    // One tile of state is kept per bit (2 GiB at the limit); a plan of
    // more tiles is refused.
    static constexpr TileCount kMaxTiles = TileCount(1) << 34;

    // Plans the check of `session`'s datasets. `finding` is called with
    // each pattern or dataset finding (a line for stderr) of a dataset
    // as it is planned. Throws Error for a dataset that cannot be checked,
    // levels that no chosen dataset has, a data area that meets no tile and
    // a plan of more than kMaxTiles tiles.
    CheckPlan(const TileSession& session, const Request& request,
              const std::function<void(const std::string&)>& finding);

    // Gives each level its cleared set of tiles found, which TileChecker
    // fills. Throws Error when memory runs out.
    void prepareFound();

    // The report to check into; its `datasets[i]` is that of datasets()[i].
    CheckReport& report() { return m_report; }
    const CheckReport& report() const { return m_report; }
    const std::vector<const HostGridDataset*>& datasets() const { return m_datasets; }
    // The tiles that will be looked for: those of the levels inside the
    // data area.
    TileCount numToCheck() const { return m_report.numTiles() - m_report.numOutside(); }
    // How many findings were passed to `finding`.
    int numFindings() const { return m_findings; }

private:
    CheckReport m_report;
    std::vector<const HostGridDataset*> m_datasets;
    int m_findings = 0;
};

}  // namespace tiles

#endif
