/*
 * Keeps a process-wide flag and counter, both atomic so that threads can share them; the wording
 * of whereShown follows the counter, not the flag.
 */
#include "session/HiddenNotices.h"

#include <atomic>

namespace tiles {

namespace {

std::atomic<bool> g_hiding{false};
std::atomic<long long> g_count{0};

}  // namespace

void HiddenNotices::setHiding(bool hiding)
{
    g_hiding = hiding;
}

bool HiddenNotices::hiding()
{
    return g_hiding;
}

void HiddenNotices::add()
{
    ++g_count;
}

long long HiddenNotices::count()
{
    return g_count;
}

std::string HiddenNotices::whereShown()
{
    return count() > 0 ? "its notices were hidden by -q" : "see the notices above";
}

}  // namespace tiles
