/*
 * Keeps the process-wide state behind the test hooks: one-shot failure flags, call counters,
 * live-object balances, a switch for hiding built-in records and a log of captured notices. The
 * zuTestingState functions report into this state and consume armed failures, while the zuTesting
 * functions arm, read and reset the same variables. Flags and counters are independent atomics,
 * whereas the notice list and its own capturing flag are guarded by the mutex in NoticeLog.
 * Notices are stored only while capture is on and stay readable after it ends, until the list is
 * cleared.
 */
#include "zuTesting.h"
#include "zuTestingState.h"

#include "zuAtomic.h"
#include "zuMutex.h"
#include "zuVector.h"

#include <cstdlib>
#include <cstring>

namespace {

// Indexed by Failure, so kNumFailures must stay the last enumerator for every kind to have a slot.
zuAtomic<bool> g_failures[zuTestingState::kNumFailures] = {};

zuAtomic<unsigned long> g_lockInstanceCalls{0};
zuAtomic<unsigned long> g_unlockInstanceCalls{0};
zuAtomic<unsigned long> g_sessionBeginCalls{0};
zuAtomic<unsigned long> g_sessionEndCalls{0};
zuAtomic<unsigned long> g_trackedMallocCalls{0};
zuAtomic<unsigned long> g_rawBlockCalls{0};

// Balances rather than call counts: reporters add signed deltas, and resetCallCounters leaves both
// alone.
zuAtomic<int> g_liveMemBaseObjects{0};
zuAtomic<int> g_liveRawBlocks{0};

zuAtomic<bool> g_builtInsHidden{false};

// Mirrors NoticeLog::capturing for the check before a notice is formatted.
zuAtomic<bool> g_capturingNotices{false};

// A captured notice; its text is a copy of its own on the C runtime's heap,
// so a text handed out stays in place while others are added, until the
// list is cleared.
struct CapturedNotice {
    int level;
    char* text;
};

struct NoticeLog {
    zuMutex mutex;
    bool capturing = false;
    zuVector<CapturedNotice> notices;
};

// The result includes the terminating zero, so "abc" takes 4 bytes. It is null when memory runs
// out, and the caller releases it with std::free. The text must not be null, because strlen reads
// it.
char* copyText(const char* text)
{
    const std::size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

NoticeLog& noticeLog()
{
    static NoticeLog* log = new NoticeLog;  // outlives every static destructor
    return *log;
}

void arm(zuTestingState::Failure failure)
{
    // A flag, not a count: arming one kind twice before it is consumed still fails a single call.
    g_failures[failure].store(true);
}

}  // namespace

namespace zuTestingState {

bool consumeFailure(Failure failure)
{
    // Reading and clearing in one step lets just one of several concurrent callers see the armed
    // failure; a separate load and store could hand it to two.
    return g_failures[failure].exchange(false);
}

void countLockInstance() { ++g_lockInstanceCalls; }
void countUnlockInstance() { ++g_unlockInstanceCalls; }
void countSessionBegin() { ++g_sessionBeginCalls; }
void countSessionEnd() { ++g_sessionEndCalls; }
void countTrackedMalloc() { ++g_trackedMallocCalls; }
void countRawBlock() { ++g_rawBlockCalls; }

void addLiveMemBaseObjects(int delta) { g_liveMemBaseObjects += delta; }
void addLiveRawBlocks(int delta) { g_liveRawBlocks += delta; }

void recordNotice(int level, const char* text)
{
    NoticeLog& log = noticeLog();
    zuLockGuard<zuMutex> lock(log.mutex);
    if (!log.capturing)
        return;
    // A notice that cannot be stored is dropped.
    char* copy = copyText(text ? text : "");
    // The list takes over the copy only when the push succeeds; otherwise it still belongs to this
    // function and has to be freed here.
    if (copy && !zuTryPushBack(log.notices, CapturedNotice{level, copy}))
        std::free(copy);
}

bool capturingNotices()
{
    return g_capturingNotices.load();
}

}  // namespace zuTestingState

namespace zuTesting {

// Notices of an earlier capture are kept, so new ones are appended to them unless
// clearCapturedNotices runs first.
void beginNoticeCapture()
{
    NoticeLog& log = noticeLog();
    zuLockGuard<zuMutex> lock(log.mutex);
    log.capturing = true;
    // Stored while the mutex is held, so that overlapping begin and end calls cannot leave the two
    // flags disagreeing.
    g_capturingNotices.store(true);
}

void endNoticeCapture()
{
    NoticeLog& log = noticeLog();
    zuLockGuard<zuMutex> lock(log.mutex);
    log.capturing = false;
    g_capturingNotices.store(false);
}

int getNumCapturedNotices()
{
    NoticeLog& log = noticeLog();
    zuLockGuard<zuMutex> lock(log.mutex);
    return static_cast<int>(log.notices.size());
}

int getCapturedNoticeLevel(int index)
{
    NoticeLog& log = noticeLog();
    zuLockGuard<zuMutex> lock(log.mutex);
    if (index < 0 || static_cast<std::size_t>(index) >= log.notices.size())
        return -1;
    return log.notices[static_cast<std::size_t>(index)].level;
}

const char* getCapturedNoticeText(int index)
{
    NoticeLog& log = noticeLog();
    zuLockGuard<zuMutex> lock(log.mutex);
    if (index < 0 || static_cast<std::size_t>(index) >= log.notices.size())
        return nullptr;
    return log.notices[static_cast<std::size_t>(index)].text;
}

// The list elements are plain structs that do not free their text, so the texts are released
// before the entries are dropped. Whether capture is on does not change.
void clearCapturedNotices()
{
    NoticeLog& log = noticeLog();
    zuLockGuard<zuMutex> lock(log.mutex);
    for (const CapturedNotice& notice : log.notices)
        std::free(notice.text);
    log.notices.clear();
}

void failNextMemBaseNew() { arm(zuTestingState::kMemBaseNew); }
void failNextClassTypeNew() { arm(zuTestingState::kClassTypeNew); }
void failNextSessionBegin() { arm(zuTestingState::kSessionBegin); }
void failNextRawBlock() { arm(zuTestingState::kRawBlock); }
void failNextTrackedMalloc() { arm(zuTestingState::kTrackedMalloc); }

// Disarms failures that were armed but not consumed, which would otherwise hit some later call.
void clearInjectedFailures()
{
    for (zuAtomic<bool>& failure : g_failures)
        failure.store(false);
}

unsigned long getLockInstanceCalls() { return g_lockInstanceCalls.load(); }
unsigned long getUnlockInstanceCalls() { return g_unlockInstanceCalls.load(); }
unsigned long getSessionBeginCalls() { return g_sessionBeginCalls.load(); }
unsigned long getSessionEndCalls() { return g_sessionEndCalls.load(); }
unsigned long getTrackedMallocCalls() { return g_trackedMallocCalls.load(); }
unsigned long getRawBlockCalls() { return g_rawBlockCalls.load(); }

void resetCallCounters()
{
    // Each counter is reset by itself, so calls made by other threads meanwhile may remain in some
    // counters and not in others.
    g_lockInstanceCalls = 0;
    g_unlockInstanceCalls = 0;
    g_sessionBeginCalls = 0;
    g_sessionEndCalls = 0;
    g_trackedMallocCalls = 0;
    g_rawBlockCalls = 0;
}

// getLiveTrackedAllocations lives with the tracked allocator (zuAlloc.cpp).

int getLiveRawBlocks() { return g_liveRawBlocks.load(); }
int getLiveMemBaseObjects() { return g_liveMemBaseObjects.load(); }

void hideBuiltInClassTypes(bool hidden) { g_builtInsHidden.store(hidden); }
bool builtInClassTypesHidden() { return g_builtInsHidden.load(); }

}  // namespace zuTesting
