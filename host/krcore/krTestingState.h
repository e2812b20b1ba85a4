#ifndef KR_TESTINGSTATE_H
#define KR_TESTINGSTATE_H

// Library-internal side of the runtime core's test hooks; hidden inside
// the krcore library.
namespace krTestingState {

// True once after failNextInitializeModule.
bool consumeInitializeModuleFailure();
void countInitializeModule();
void addLiveCoordSystems(int delta);
void addLiveCoordConverters(int delta);

}  // namespace krTestingState

#endif
