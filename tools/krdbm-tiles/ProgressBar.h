#ifndef KRDBM_TILES_PROGRESSBAR_H
#define KRDBM_TILES_PROGRESSBAR_H

#include <chrono>

namespace tiles {

// A one-line progress bar on stderr, drawn only when stderr is a terminal
// and the work has been going on for a while, so short runs and redirected
// output stay clean.
class ProgressBar {
public:
    explicit ProgressBar(long long total);
    ~ProgressBar();

    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(long long done);
    // Clears the bar, if one was drawn.
    void finish();

private:
    long long m_total;
    bool m_enabled;
    bool m_drawn;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastDrawn;
};

}  // namespace tiles

#endif
