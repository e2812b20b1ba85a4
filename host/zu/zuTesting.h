#ifndef ZU_TESTING_H
#define ZU_TESTING_H

#include "zu_export.h"

#if !ZU_CRT_ONLY
#include <string>
#include <vector>
#endif

// Test hooks of the utility stand-in. Not part of the host contract: only
// tests and test hosts include this header.
namespace zuTesting {

// Notice capture. While capturing, notices of every level are recorded
// (and still printed when at or above the threshold).
ZU_EXPORT void beginNoticeCapture();
ZU_EXPORT void endNoticeCapture();
ZU_EXPORT int getNumCapturedNotices();
ZU_EXPORT int getCapturedNoticeLevel(int index);          // -1 out of range
ZU_EXPORT const char* getCapturedNoticeText(int index);   // null out of range
ZU_EXPORT void clearCapturedNotices();

// Failure injection: the next call of that kind fails once.
ZU_EXPORT void failNextMemBaseNew();      // zuMemBase::operator new yields null
ZU_EXPORT void failNextClassTypeNew();    // zuClassType::operator new yields null
ZU_EXPORT void failNextSessionBegin();    // zut::initializeClassSessionBegin gives -32767
ZU_EXPORT void failNextRawBlock();        // zuAllocRaw::mallocBlock yields null
ZU_EXPORT void failNextTrackedMalloc();   // zuAllocRef::malloc yields null
ZU_EXPORT void clearInjectedFailures();

// Counters of calls the module makes.
ZU_EXPORT unsigned long getLockInstanceCalls();
ZU_EXPORT unsigned long getUnlockInstanceCalls();
ZU_EXPORT unsigned long getSessionBeginCalls();
ZU_EXPORT unsigned long getSessionEndCalls();
ZU_EXPORT unsigned long getTrackedMallocCalls();
ZU_EXPORT unsigned long getRawBlockCalls();
ZU_EXPORT void resetCallCounters();

// Live memory: tracked blocks (all, or those whose tag ends with `tag`),
// raw blocks, and zuMemBase objects from zuMemBase::operator new.
ZU_EXPORT int getLiveTrackedAllocations(const char* tag = nullptr);
ZU_EXPORT int getLiveRawBlocks();
ZU_EXPORT int getLiveMemBaseObjects();

// While hidden, the built-in records of zuBase and krModule answer null from
// their getStaticClassType(), as in a runtime whose base classes are not
// registered.
ZU_EXPORT void hideBuiltInClassTypes(bool hidden);
ZU_EXPORT bool builtInClassTypesHidden();

#if !ZU_CRT_ONLY
// Records notices for the lifetime of the object (for GoogleTest suites;
// a target with the C runtime only has no std::string).
class NoticeCapture {
public:
    struct Notice {
        int level;
        std::string text;
    };

    NoticeCapture()
    {
        clearCapturedNotices();
        beginNoticeCapture();
    }
    ~NoticeCapture() { endNoticeCapture(); }
    NoticeCapture(const NoticeCapture&) = delete;
    NoticeCapture& operator=(const NoticeCapture&) = delete;

    std::vector<Notice> notices() const
    {
        std::vector<Notice> result;
        for (int i = 0; i < getNumCapturedNotices(); ++i)
            result.push_back({getCapturedNoticeLevel(i), getCapturedNoticeText(i)});
        return result;
    }
    void clear() { clearCapturedNotices(); }
};
#endif

}  // namespace zuTesting

#endif
