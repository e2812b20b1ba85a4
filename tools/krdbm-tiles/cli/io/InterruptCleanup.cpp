#include "io/InterruptCleanup.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <stdlib.h>
#else
#include <unistd.h>
#endif

namespace tiles {

namespace {

volatile std::sig_atomic_t g_used[InterruptCleanup::kMaxFiles];
char g_paths[InterruptCleanup::kMaxFiles][InterruptCleanup::kMaxPathLength];
int g_folders[InterruptCleanup::kMaxFiles];
volatile std::sig_atomic_t g_progressWidth = 0;

void writeError(const char* data, unsigned int size)
{
#ifdef _WIN32
    (void)_write(2, data, size);
#else
    (void)!::write(2, data, size);
#endif
}

// "\r", spaces over the line, "\r": clears it on any terminal.
void clearProgressLine()
{
    const int width = g_progressWidth;
    if (width <= 0)
        return;
    static const char spaces[] = "                                                                ";
    writeError("\r", 1);
    for (int left = width; left > 0;) {
        const int chunk = left < 64 ? left : 64;
        writeError(spaces, static_cast<unsigned int>(chunk));
        left -= chunk;
    }
    writeError("\r", 1);
}

}  // namespace

void InterruptCleanup::install()
{
    std::signal(SIGINT, handle);
    std::signal(SIGTERM, handle);
#ifndef _WIN32
    std::signal(SIGHUP, handle);
    std::signal(SIGPIPE, handle);
#endif
}

int InterruptCleanup::addFile(const char* path, int folder)
{
    if (std::strlen(path) >= static_cast<std::size_t>(kMaxPathLength))
        return -1;
    for (int slot = 0; slot < kMaxFiles; ++slot) {
        if (g_used[slot])
            continue;
        std::strcpy(g_paths[slot], path);
        g_folders[slot] = folder;
        g_used[slot] = 1;
        return slot;
    }
    return -1;
}

void InterruptCleanup::removeFile(int slot)
{
    if (slot >= 0 && slot < kMaxFiles)
        g_used[slot] = 0;
}

void InterruptCleanup::setProgressWidth(int width)
{
    g_progressWidth = width;
}

void InterruptCleanup::handle(int signal)
{
    clearProgressLine();
    for (int slot = 0; slot < kMaxFiles; ++slot) {
        if (g_used[slot]) {
#ifdef _WIN32
            _unlink(g_paths[slot]);
#else
            if (g_folders[slot] >= 0)
                ::unlinkat(g_folders[slot], g_paths[slot], 0);
            else
                ::unlink(g_paths[slot]);
#endif
        }
    }
#ifdef _WIN32
    // The console's Ctrl-C handler runs on a thread of its own; end the
    // process with the status a POSIX shell shows for the signal.
    _exit(128 + signal);
#else
    // Ending by the signal itself lets the parent (a shell, make) see it.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
#endif
}

}  // namespace tiles
