#ifndef ZU_TESTINGSTATE_H
#define ZU_TESTINGSTATE_H

// Library-internal side of the test hooks: the stand-in's sources report
// calls, live memory and notices here, and consume injected failures. The
// symbols stay hidden inside the zu library.
namespace zuTestingState {

enum Failure {
    kMemBaseNew,
    kClassTypeNew,
    kSessionBegin,
    kRawBlock,
    kTrackedMalloc,
    kNumFailures
};

// True once after the failure was armed.
bool consumeFailure(Failure failure);

void countLockInstance();
void countUnlockInstance();
void countSessionBegin();
void countSessionEnd();
void countTrackedMalloc();
void countRawBlock();

void addLiveMemBaseObjects(int delta);
void addLiveRawBlocks(int delta);

// Records a notice when capture is on.
void recordNotice(int level, const char* text);
// Whether capture is on: a lock-free early check, so that a notice nobody
// will see costs no formatting. recordNotice checks again under its lock.
bool capturingNotices();

}  // namespace zuTestingState

#endif
