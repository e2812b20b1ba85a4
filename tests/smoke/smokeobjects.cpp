/*
 * Clears the captured notices and starts capture on construction, then stops and clears on
 * destruction; zuTesting holds the record, so a second CapturedNotices object in the same scope
 * would share it.
 */
#include "smokeobjects.h"

#include "zuTesting.h"

CapturedNotices::CapturedNotices()
{
    zuTesting::clearCapturedNotices();
    zuTesting::beginNoticeCapture();
}

CapturedNotices::~CapturedNotices()
{
    zuTesting::endNoticeCapture();
    zuTesting::clearCapturedNotices();
}

int CapturedNotices::size() const
{
    return zuTesting::getNumCapturedNotices();
}

int CapturedNotices::level(int index) const
{
    return zuTesting::getCapturedNoticeLevel(index);
}

const char* CapturedNotices::text(int index) const
{
    return zuTesting::getCapturedNoticeText(index);
}

void CapturedNotices::clear()
{
    zuTesting::clearCapturedNotices();
}
