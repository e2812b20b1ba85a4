/*
 * Draws a progress bar on one line of stderr, returning to the line's start with a carriage return
 * to overwrite it. update() can be called after each step of the work because it limits its own
 * drawing by a steady clock. finish() blanks the line again, and the destructor calls it so that
 * no bar is left when the work ends early.
 */
#include "ProgressBar.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define KRDBM_TILES_ISATTY _isatty
#define KRDBM_TILES_FILENO _fileno
#else
#include <unistd.h>
#define KRDBM_TILES_ISATTY isatty
#define KRDBM_TILES_FILENO fileno
#endif

namespace tiles {

namespace {

// Work shorter than this shows no bar; once shown it is redrawn at most
// this often.
const std::chrono::milliseconds kDelay(500);
const std::chrono::milliseconds kRedraw(100);
const int kWidth = 40;

}  // namespace

// A total of zero or less disables the bar, which also keeps update() from dividing by zero.
// m_lastDrawn is copied from m_start, so m_start must stay declared before it.
ProgressBar::ProgressBar(long long total)
    : m_total(total), m_enabled(total > 0 && KRDBM_TILES_ISATTY(KRDBM_TILES_FILENO(stderr)) != 0),
      m_drawn(false), m_start(std::chrono::steady_clock::now()), m_lastDrawn(m_start)
{
}

ProgressBar::~ProgressBar()
{
    finish();
}

void ProgressBar::update(long long done)
{
    const auto now = std::chrono::steady_clock::now();
    // The first drawing waits only for kDelay; the redraw limit applies once a bar is on the
    // screen.
    if (!m_enabled || now - m_start < kDelay || (m_drawn && now - m_lastDrawn < kRedraw))
        return;
    m_lastDrawn = now;
    // With 50 of 200 tiles done, 10 of the 40 places are filled and the text says 25%.
    const int filled = static_cast<int>(done * kWidth / m_total);
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i)
        bar[i] = i < filled ? '#' : '-';
    bar[kWidth] = '\0';
    std::fprintf(stderr, "\r[%s] %3d%% %lld/%lld tiles", bar, static_cast<int>(done * 100 / m_total), done, m_total);
    std::fflush(stderr);
    m_drawn = true;
}

void ProgressBar::finish()
{
    if (!m_drawn)
        return;
    // Prints 80 blanks over the bar and its counts, then returns to the start of the line for
    // whatever is printed next.
    std::fprintf(stderr, "\r%*s\r", kWidth + 40, "");
    std::fflush(stderr);
    m_drawn = false;
}

}  // namespace tiles
