/*
 * Counts nested sessions under one mutex: a successful begin raises the depth, an end lowers it,
 * and a session is open while the depth is above 0.
 */
#include "zut.h"
#include "zuMutex.h"
#include "zuTestingState.h"

#include <cstring>

namespace {

zuMutex g_sessionMutex;
int g_sessionDepth = 0;
char g_outermostName[128] = "";  // kept for diagnostics only

}  // namespace

namespace zut {

int initializeClassSessionBegin(const char* name)
{
    zuTestingState::countSessionBegin();
    // This return leaves the depth alone, so an end call after -32767 would close an enclosing
    // session's level.
    if (zuTestingState::consumeFailure(zuTestingState::kSessionBegin))
        return -32767;
    zuLockGuard<zuMutex> lock(g_sessionMutex);
    if (g_sessionDepth == 0) {
        g_outermostName[0] = '\0';
        if (name)
            std::strncat(g_outermostName, name, sizeof(g_outermostName) - 1);
    }
    ++g_sessionDepth;
    return 1;
}

void initializeClassSessionEnd()
{
    zuTestingState::countSessionEnd();
    zuLockGuard<zuMutex> lock(g_sessionMutex);
    // A surplus end keeps the depth at 0.
    if (g_sessionDepth > 0 && --g_sessionDepth == 0)
        g_outermostName[0] = '\0';
}

bool inInitializeClassSession()
{
    zuLockGuard<zuMutex> lock(g_sessionMutex);
    return g_sessionDepth > 0;
}

}  // namespace zut
