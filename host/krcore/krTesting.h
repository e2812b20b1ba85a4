#ifndef KR_TESTING_H
#define KR_TESTING_H

#include "krcore_export.h"

// Test hooks of the runtime core stand-in; not part of the host contract.
namespace krTesting {
// The next krModule::initializeModule returns -32767.
KRCORE_EXPORT void failNextInitializeModule();
KRCORE_EXPORT unsigned long getInitializeModuleCalls();
KRCORE_EXPORT void resetCallCounters();
// Live counts of coordinate systems and converters.
KRCORE_EXPORT int getLiveCoordSystems();
KRCORE_EXPORT int getLiveCoordConverters();
}

#endif
