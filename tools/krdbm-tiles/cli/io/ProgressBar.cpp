/*
 * Draws one status line on stderr while long work runs. The constructor decides once whether the
 * bar is enabled and how wide it may be. Worker threads then call update(), which holds back early
 * and frequent calls, builds the line with text() and hands it to Console. finish() clears the
 * line and also runs from the destructor, so a bar cannot outlive its object on the screen.
 */
#include "io/ProgressBar.h"
#include "io/Console.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace tiles {

namespace {

// Work shorter than this shows no bar; once shown it is redrawn at most
// this often.
const std::chrono::milliseconds kDelay(500);
const std::chrono::milliseconds kRedraw(100);
const int kBarWidth = 20;
const int kDefaultWidth = 80;

// Read once in each bar's constructor: a change affects bars made later, not those that already
// exist.
std::atomic<bool> g_allowed{true};

bool stderrIsTerminal()
{
#ifdef _WIN32
    // Stderr is tested, not stdout, since the bar is drawn there: it can show while stdout goes
    // into a file.
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) != 0;
#endif
}

bool dumbTerminal()
{
    // An unset TERM does not count as dumb, so a system that sets none can still get a bar.
    const char* term = std::getenv("TERM");
    return term && std::strcmp(term, "dumb") == 0;
}

// The terminal's width in characters, or a common one when it cannot tell.
int terminalWidth()
{
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    // The visible window counts, not the scroll buffer. Both edges are inclusive, hence the 1:
    // Left 0 and Right 119 make 120.
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info))
        return info.srWindow.Right - info.srWindow.Left + 1;
#else
    // A terminal may answer with 0 columns when it does not know its size; that falls through to
    // the default width.
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
#endif
    return kDefaultWidth;
}

// 950, 12.3k, 4.5M: three digits at most.
std::string rateText(double perSecond)
{
    char text[32];
    // 950 gives "950", 12345 gives "12k" and 4500000 gives "4.5M".
    if (perSecond < 10000)
        std::snprintf(text, sizeof text, "%.0f", perSecond);
    else if (perSecond < 1e6)
        std::snprintf(text, sizeof text, "%.0fk", perSecond / 1e3);
    else
        std::snprintf(text, sizeof text, "%.1fM", perSecond / 1e6);
    return text;
}

// 0:07, 12:34, 1:02:03.
std::string durationText(double seconds)
{
    // Rounded to whole seconds before it is split, so 59.6 becomes 60 and prints "1:00", never
    // "0:60".
    const long long total = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    return text;
}

}  // namespace

void ProgressBar::setAllowed(bool allowed)
{
    g_allowed = allowed;
}

// The members are initialised in the order the class declares them: m_width relies on m_enabled
// and m_lastDrawn on m_start, so that order must stay. The width is read once and does not follow
// a later resize.
ProgressBar::ProgressBar(long long total)
    : m_total(total), m_enabled(g_allowed && total > 0 && stderrIsTerminal() && !dumbTerminal()), m_drawn(false),
      m_width(m_enabled ? terminalWidth() : kDefaultWidth), m_start(std::chrono::steady_clock::now()),
      m_lastDrawn(m_start)
{
}

ProgressBar::~ProgressBar()
{
    finish();
}

std::string ProgressBar::text(long long done, long long total, std::chrono::duration<double> elapsed, int width)
{
    if (done < 0)
        done = 0;
    if (done > total)
        done = total;
    // An empty total counts as complete, which also avoids a division by zero. With 50 of 200 the
    // share is 0.25: 5 of the 20 cells are filled and the number is 25%. Both are rounded down, so
    // 199 of 200 shows 19 cells and 99%.
    const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const int filled = static_cast<int>(share * kBarWidth);
    std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(kBarWidth - filled), '-') + "] ";
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%3d%% %lld/%lld tiles", static_cast<int>(share * 100), done, total);
    line += numbers;
    const double seconds = elapsed.count();
    // Without a finished tile or elapsed time there is no rate to divide by, so rate and time left
    // are omitted. 50 of 200 tiles after 10 seconds give 5 tiles/s, and the remaining 150 give
    // "0:30 left".
    if (done > 0 && seconds > 0) {
        const double perSecond = static_cast<double>(done) / seconds;
        line += ", " + rateText(perSecond) + " tiles/s, " +
                durationText(static_cast<double>(total - done) / perSecond) + " left";
    }
    // A line as wide as the terminal would wrap, and "\r" would then not
    // go back to its start.
    if (width > 1 && line.size() >= static_cast<std::size_t>(width))
        line.resize(static_cast<std::size_t>(width - 1));
    return line;
}

void ProgressBar::update(long long done)
{
    if (!m_enabled)
        return;
    // The lock covers the time test, the drawing and m_drawn together, so two threads cannot both
    // pass the test for the same redraw. It is held during the call into Console, so nothing
    // reached from there may call this bar again.
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    // Calls at 520, 580 and 630 ms after the start draw at 520 and 630; the one at 580 is dropped,
    // being only 60 ms after the last drawing.
    if (now - m_start < kDelay || (m_drawn && now - m_lastDrawn < kRedraw))
        return;
    m_lastDrawn = now;
    Console::showProgress(text(done, m_total, now - m_start, m_width));
    m_drawn = true;
}

void ProgressBar::finish()
{
    // Resetting m_drawn makes a second call, such as the destructor's, do nothing. An update()
    // after this can draw the bar again, so the workers should be done first.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_drawn)
        return;
    Console::clearProgress();
    m_drawn = false;
}

}  // namespace tiles
