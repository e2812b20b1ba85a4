#ifndef KRDBM_TILES_PROGRESSBAR_H
#define KRDBM_TILES_PROGRESSBAR_H

#include <chrono>
#include <mutex>
#include <string>

namespace tiles {

// A one-line progress bar on stderr with the tiles done, the tiles per
// second and the time left. It is drawn only when stderr is a terminal
// whose TERM is not "dumb", progress is allowed (not -q, not
// --no-progress) and the work has been going on for a while, so short runs
// and redirected output stay clean. Messages written through Console
// clear it and draw it again; it is cleared at the end and on an
// interrupt.
class ProgressBar {
public:
    // False turns every bar off (-q, --no-progress).
    static void setAllowed(bool allowed);

    explicit ProgressBar(long long total);
    ~ProgressBar();

    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // `done` of the total tiles are done. Callable from any thread; the
    // line is drawn again at most ten times a second.
    void update(long long done);
    // Clears the bar, if one was drawn.
    void finish();

    // The line for `done` of `total` tiles after `elapsed`, at most `width`
    // characters.
    static std::string text(long long done, long long total, std::chrono::duration<double> elapsed, int width);

private:
    long long m_total;
    bool m_enabled;
    bool m_drawn;
    int m_width;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastDrawn;
    std::mutex m_mutex;
};

}  // namespace tiles

#endif
