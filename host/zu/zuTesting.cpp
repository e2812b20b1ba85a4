#include "zuTesting.h"
#include "zuTestingState.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

namespace {

std::atomic<bool> g_failures[zuTestingState::kNumFailures] = {};

std::atomic<unsigned long> g_lockInstanceCalls{0};
std::atomic<unsigned long> g_unlockInstanceCalls{0};
std::atomic<unsigned long> g_sessionBeginCalls{0};
std::atomic<unsigned long> g_sessionEndCalls{0};
std::atomic<unsigned long> g_trackedMallocCalls{0};
std::atomic<unsigned long> g_rawBlockCalls{0};

std::atomic<int> g_liveMemBaseObjects{0};
std::atomic<int> g_liveRawBlocks{0};

std::atomic<bool> g_builtInsHidden{false};

// Mirrors NoticeLog::capturing for the check before a notice is formatted.
std::atomic<bool> g_capturingNotices{false};

struct CapturedNotice {
    int level;
    std::string text;
};

// Captured notices. A deque keeps every text in place while others are
// added, so a text handed out stays valid until the list is cleared.
struct NoticeLog {
    std::mutex mutex;
    bool capturing = false;
    std::deque<CapturedNotice> notices;
};

NoticeLog& noticeLog()
{
    static NoticeLog* log = new NoticeLog;  // outlives every static destructor
    return *log;
}

void arm(zuTestingState::Failure failure)
{
    g_failures[failure].store(true);
}

}  // namespace

namespace zuTestingState {

bool consumeFailure(Failure failure)
{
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
    std::lock_guard<std::mutex> lock(log.mutex);
    if (!log.capturing)
        return;
    try {
        log.notices.push_back({level, text ? text : ""});
    } catch (...) {
        // A notice that cannot be stored is dropped.
    }
}

bool capturingNotices()
{
    return g_capturingNotices.load();
}

}  // namespace zuTestingState

namespace zuTesting {

void beginNoticeCapture()
{
    NoticeLog& log = noticeLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.capturing = true;
    g_capturingNotices.store(true);
}

void endNoticeCapture()
{
    NoticeLog& log = noticeLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.capturing = false;
    g_capturingNotices.store(false);
}

int getNumCapturedNotices()
{
    NoticeLog& log = noticeLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    return static_cast<int>(log.notices.size());
}

int getCapturedNoticeLevel(int index)
{
    NoticeLog& log = noticeLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    if (index < 0 || static_cast<std::size_t>(index) >= log.notices.size())
        return -1;
    return log.notices[static_cast<std::size_t>(index)].level;
}

const char* getCapturedNoticeText(int index)
{
    NoticeLog& log = noticeLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    if (index < 0 || static_cast<std::size_t>(index) >= log.notices.size())
        return nullptr;
    return log.notices[static_cast<std::size_t>(index)].text.c_str();
}

void clearCapturedNotices()
{
    NoticeLog& log = noticeLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.notices.clear();
}

void failNextMemBaseNew() { arm(zuTestingState::kMemBaseNew); }
void failNextClassTypeNew() { arm(zuTestingState::kClassTypeNew); }
void failNextSessionBegin() { arm(zuTestingState::kSessionBegin); }
void failNextRawBlock() { arm(zuTestingState::kRawBlock); }
void failNextTrackedMalloc() { arm(zuTestingState::kTrackedMalloc); }

void clearInjectedFailures()
{
    for (std::atomic<bool>& failure : g_failures)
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
