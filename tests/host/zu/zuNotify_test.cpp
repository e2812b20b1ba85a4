/*
 * Tests the notice printer from both ends: what a capture records, and what reaches stderr or an
 * installed handler. A zuTesting::NoticeCapture records level and formatted text even below the
 * threshold, while stderr and handler output depend on it. Threshold and handler outlive a test,
 * so the fixture puts the threshold back and the handler test removes its own handler.
 */
#include "zuNotify.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

class zuNotifyTest : public ::testing::Test {
protected:
    // The table test leaves the threshold at 7, where even kFatal is silent, and also expects to
    // start from 4 itself.
    void TearDown() override { zuNotify::setThreshold(zuNotify::kWarning); }
};

TEST_F(zuNotifyTest, CapturesEveryLevelWithItsFormattedText)
{
    zuTesting::NoticeCapture capture;
    zuNotify::print(zuNotify::kDebug, nullptr, "value %d of %s", 7, "seven");
    zuNotify::print(zuNotify::kFatal, nullptr, "%s", "fatal");
    zuNotify::print(zuNotify::kInfo, nullptr, "0x%x", 255u);

    const auto notices = capture.notices();
    ASSERT_EQ(3u, notices.size());
    EXPECT_EQ(1, notices[0].level);
    EXPECT_EQ("value 7 of seven", notices[0].text);
    EXPECT_EQ(6, notices[1].level);
    EXPECT_EQ("fatal", notices[1].text);
    EXPECT_EQ("0xff", notices[2].text);

    // Three notices have the indexes 0 to 2, so 3 and -1 lie just outside; a level then reads -1
    // and a text null.
    EXPECT_EQ(-1, zuTesting::getCapturedNoticeLevel(3));
    EXPECT_EQ(-1, zuTesting::getCapturedNoticeLevel(-1));
    EXPECT_EQ(nullptr, zuTesting::getCapturedNoticeText(3));
    capture.clear();
    EXPECT_EQ(0, zuTesting::getNumCapturedNotices());
}

TEST_F(zuNotifyTest, NothingIsCapturedOutsideACapture)
{
    // Starts from an empty list, so that a count of 0 after the print can only mean the notice was
    // not recorded.
    zuTesting::clearCapturedNotices();
    zuNotify::print(zuNotify::kDebug, nullptr, "unseen");
    EXPECT_EQ(0, zuTesting::getNumCapturedNotices());
}

TEST_F(zuNotifyTest, WritesNoticesAtOrAboveTheThreshold)
{
    EXPECT_EQ(4, zuNotify::getThreshold());
    struct Case {
        int threshold;
        zuNotify::Level level;
        const char* expected;
    };
    // A notice is written when its level is at least the threshold: kWarning (4) passes threshold
    // 4, kNotice does not, and 7 lies above the highest level, 6, so nothing passes. The number
    // before the colon is the level.
    const Case cases[] = {
        {4, zuNotify::kNotice, ""},
        {4, zuNotify::kWarning, "4: text\n"},
        {4, zuNotify::kError, "5: text\n"},
        {2, zuNotify::kInfo, "2: text\n"},
        {7, zuNotify::kFatal, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << " level " << c.level);
        zuNotify::setThreshold(c.threshold);
        testing::internal::CaptureStderr();
        zuNotify::print(c.level, nullptr, "%s", "text");
        EXPECT_EQ(c.expected, testing::internal::GetCapturedStderr());
    }
}

TEST_F(zuNotifyTest, ControlCharactersReachStderrEscapedAndCapturesRaw)
{
    zuTesting::NoticeCapture capture;
    testing::internal::CaptureStderr();
    zuNotify::print(zuNotify::kError, nullptr, "directory %s does not exist", "tiles\x1b[2J\nnext");
    EXPECT_EQ("5: directory tiles\\u001b[2J\\u000anext does not exist\n", testing::internal::GetCapturedStderr());
    ASSERT_EQ(1, zuTesting::getNumCapturedNotices());
    EXPECT_STREQ("directory tiles\x1b[2J\nnext does not exist", zuTesting::getCapturedNoticeText(0));
}

TEST_F(zuNotifyTest, LongTextIsCutNotOverrun)
{
    zuTesting::NoticeCapture capture;
    const std::string longText(100000, 'x');
    zuNotify::print(zuNotify::kDebug, nullptr, "%s", longText.c_str());
    ASSERT_EQ(1, zuTesting::getNumCapturedNotices());
    const std::string text = zuTesting::getCapturedNoticeText(0);
    // The exact limit is left open. The text must be shorter than the 100000 characters given,
    // longer than 1000 and made of x alone, so no stray byte may follow the cut.
    EXPECT_LT(text.size(), longText.size());
    EXPECT_GT(text.size(), 1000u);
    EXPECT_EQ(std::string(text.size(), 'x'), text);
}

TEST_F(zuNotifyTest, ConcurrentNoticesAreAllCaptured)
{
    zuTesting::NoticeCapture capture;
    const int kThreads = 8;
    const int kNotices = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kNotices; ++i)
                zuNotify::print(zuNotify::kDebug, nullptr, "thread %d notice %d", t, i);
        });
    for (std::thread& thread : threads)
        thread.join();
    // Read after the joins, so no print is still under way. The order between threads is open, but
    // all 8 * 100 = 800 notices must be there.
    const auto notices = capture.notices();
    ASSERT_EQ(static_cast<std::size_t>(kThreads * kNotices), notices.size());
    // With position 0, rfind can match at the start only, which makes this a starts-with check.
    for (const auto& notice : notices)
        EXPECT_EQ(0u, notice.text.rfind("thread ", 0));
}

TEST_F(zuNotifyTest, AHandlerReceivesTheShownNoticesInsteadOfStderr)
{
    struct Received {
        std::vector<int> levels;
        std::vector<std::string> texts;
    } received;
    // The handler reaches its state through the context pointer, so received must outlive the
    // registration. The text is copied into a std::string, so nothing depends on how long the
    // pointer stays valid.
    const zuNotify::Handler handler = [](int level, const char* text, void* context) {
        Received& r = *static_cast<Received*>(context);
        r.levels.push_back(level);
        r.texts.push_back(text);
    };
    testing::internal::CaptureStderr();
    zuNotify::setHandler(handler, &received);
    zuNotify::print(zuNotify::kError, nullptr, "disk %s", "full");
    zuNotify::print(zuNotify::kNotice, nullptr, "below the threshold");
    // A null handler brings stderr back. Only the last notice shows up there: the first went to
    // the handler, without the level prefix, and the second is below the threshold.
    zuNotify::setHandler(nullptr, nullptr);
    zuNotify::print(zuNotify::kWarning, nullptr, "back on stderr");
    EXPECT_EQ("4: back on stderr\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(std::vector<int>{5}, received.levels);
    EXPECT_EQ(std::vector<std::string>{"disk full"}, received.texts);
}

TEST_F(zuNotifyTest, EveryLevelHasAWord)
{
    const char* const words[] = {"debug", "info", "note", "warning", "error", "fatal"};
    // The words stand in level order from kDebug = 1, so level 4 reads words[3], "warning". The
    // values next to the range, 0 and 7, give null.
    for (int level = zuNotify::kDebug; level <= zuNotify::kFatal; ++level)
        EXPECT_STREQ(words[level - zuNotify::kDebug], zuNotify::getLevelName(level));
    EXPECT_EQ(nullptr, zuNotify::getLevelName(0));
    EXPECT_EQ(nullptr, zuNotify::getLevelName(7));
}

}  // namespace
