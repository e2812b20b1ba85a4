/*
 * Keeps atomic counters and a failure flag, which the library changes through krTestingState and
 * tests set or read through krTesting.
 */
#include "krTesting.h"
#include "krTestingState.h"

#include "zuAtomic.h"

namespace {

zuAtomic<bool> g_failInitializeModule{false};
zuAtomic<unsigned long> g_initializeModuleCalls{0};
zuAtomic<int> g_liveCoordSystems{0};
zuAtomic<int> g_liveCoordConverters{0};

}  // namespace

namespace krTestingState {

// The exchange reads and clears the flag in one step, so one request fails one call even with
// several threads.
bool consumeInitializeModuleFailure() { return g_failInitializeModule.exchange(false); }
void countInitializeModule() { ++g_initializeModuleCalls; }
void addLiveCoordSystems(int delta) { g_liveCoordSystems += delta; }
void addLiveCoordConverters(int delta) { g_liveCoordConverters += delta; }

}  // namespace krTestingState

namespace krTesting {

void failNextInitializeModule() { g_failInitializeModule.store(true); }
unsigned long getInitializeModuleCalls() { return g_initializeModuleCalls.load(); }
// Clears the call count alone; the live counts and a pending failure stay.
void resetCallCounters() { g_initializeModuleCalls = 0; }
int getLiveCoordSystems() { return g_liveCoordSystems.load(); }
int getLiveCoordConverters() { return g_liveCoordConverters.load(); }

}  // namespace krTesting
