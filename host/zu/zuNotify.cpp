#include "zuNotify.h"
#include "zuAtomic.h"
#include "zuMutex.h"
#include "zuPrintable.h"
#include "zuTestingState.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

zuAtomic<int> g_threshold{zuNotify::kWarning};
zuMutex g_outputMutex;  // keeps the lines of concurrent notices apart
// The host's handler and its context; guarded by g_outputMutex.
zuNotify::Handler g_handler = nullptr;
void* g_handlerContext = nullptr;

// Longer notices are cut to this size.
constexpr int kMaxNoticeLength = 4096;

}  // namespace

// A notice below the threshold is dropped before it is formatted, as a
// real host's service drops it: unless a test is capturing notices, nobody
// would see it, and callers on hot paths send many such notices.
void zuNotify::print(Level level, zuClassType*, const char* format, ...)
{
    const bool shown = level >= g_threshold.load();
    if (!shown && !zuTestingState::capturingNotices())
        return;

    char text[kMaxNoticeLength];
    text[0] = '\0';
    if (format) {
        va_list args;
        va_start(args, format);
        if (std::vsnprintf(text, sizeof(text), format, args) < 0)
            text[0] = '\0';
        va_end(args);
    }

    zuTestingState::recordNotice(level, text);
    if (shown) {
        // Notices quote names and paths from records: a control character
        // in one must not reach the terminal (nor break the line).
        char printable[kMaxNoticeLength];
        zuPrintable::escape(text, std::strlen(text), printable, sizeof printable);
        zuLockGuard<zuMutex> lock(g_outputMutex);
        if (g_handler)
            g_handler(static_cast<int>(level), printable, g_handlerContext);
        else
            std::fprintf(stderr, "%d: %s\n", static_cast<int>(level), printable);
    }
}

void zuNotify::setHandler(Handler handler, void* context)
{
    zuLockGuard<zuMutex> lock(g_outputMutex);
    g_handler = handler;
    g_handlerContext = context;
}

const char* zuNotify::getLevelName(int level)
{
    static const char* const kNames[] = {"debug", "info", "note", "warning", "error", "fatal"};
    if (level < kDebug || level > kFatal)
        return nullptr;
    return kNames[level - kDebug];
}

void zuNotify::setThreshold(int level)
{
    g_threshold.store(level);
}

int zuNotify::getThreshold()
{
    return g_threshold.load();
}
