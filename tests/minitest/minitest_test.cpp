// The runner without the C++ standard library, run here under GoogleTest:
// which cases count as failed, what a failed check reports, the filter and
// the summary line.
#include "minitest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Cases take no arguments and return nothing, so they report to the tests through these variables.
// A test resets the ones it checks before it runs the cases.
int g_casesRun = 0;
bool g_afterRequire = false;
int g_firstCheckLine = 0;

// GoogleTest does not see this case; it runs only when run() is called with a filter that matches
// its name.
MT_CASE(runnerSelfPasses)
{
    ++g_casesRun;
    MT_CHECK(1 + 1 == 2);
    MT_CHECK_EQ(4u, 2u * 2u);
    MT_CHECK_EQ(0.5, 1.0 / 2.0);
    MT_CHECK_STR("tile", "tile");
    MT_CHECK_STR(nullptr, nullptr);
    int value = 0;
    MT_CHECK_SAME(&value, &value);
}

// MT_CASE records the line it stands on, so this must stay directly above it.
const int kFailingCaseLine = __LINE__ + 1;
MT_CASE(runnerSelfFails)
{
    ++g_casesRun;
    // The checks below are found by their distance from this line, 0 to 3, so they must stay in
    // this order, one on each line.
    g_firstCheckLine = __LINE__ + 1;
    MT_CHECK(2 < 1);
    MT_CHECK_EQ(3, 1 + 1);
    MT_CHECK_STR("a", "b");
    MT_CHECK_STR("a", nullptr);
    MT_REQUIRE(false);
    g_afterRequire = true;
}

// What run() writes for the cases whose names contain `filter`.
std::string runToText(const char* filter, minitest::Summary* summary)
{
    std::FILE* out = std::tmpfile();
    EXPECT_NE(nullptr, out);
    if (!out)
        return "";
    *summary = minitest::run(filter, out);
    // Back to the start, also required by C between writing a stream and reading it.
    std::rewind(out);
    std::string text;
    char buffer[512];
    size_t length;
    while ((length = std::fread(buffer, 1, sizeof buffer, out)) > 0)
        text.append(buffer, length);
    std::fclose(out);
    return text;
}

TEST(Minitest, FailedChecksReportFileLineAndValues)
{
    g_casesRun = 0;
    g_afterRequire = false;
    // Values run() cannot produce, so a summary left unset shows.
    minitest::Summary summary = {-1, -1};
    const std::string text = runToText("runnerSelf", &summary);
    EXPECT_EQ(1, summary.passed);
    EXPECT_EQ(1, summary.failed);
    EXPECT_EQ(2, g_casesRun);
    EXPECT_FALSE(g_afterRequire) << "MT_REQUIRE ends the case";

    const std::string file = __FILE__;
    const auto at = [&](int offset) { return file + ":" + std::to_string(g_firstCheckLine + offset) + ": "; };
    EXPECT_NE(std::string::npos, text.find("[  OK  ] runnerSelfPasses\n")) << text;
    EXPECT_NE(std::string::npos, text.find(at(0) + "check failed: 2 < 1\n")) << text;
    EXPECT_NE(std::string::npos, text.find(at(1) + "3 == 1 + 1 failed: expected 3, got 2\n")) << text;
    EXPECT_NE(std::string::npos, text.find(at(2) + "\"a\" == \"b\" failed: expected \"a\", got \"b\"\n")) << text;
    // The left side is the argument as spelled in the source, nullptr; the right side is the
    // printed value, (null).
    EXPECT_NE(std::string::npos, text.find(at(3) + "\"a\" == nullptr failed: expected \"a\", got \"(null)\"\n"))
        << text;
    EXPECT_NE(std::string::npos,
              text.find("[ FAIL ] runnerSelfFails (" + file + ":" + std::to_string(kFailingCaseLine) + ")\n"))
        << text;
    // The last match must begin exactly one summary length before the end, so nothing follows the
    // summary line.
    EXPECT_EQ(text.size() - std::string("1 passed, 1 failed\n").size(), text.rfind("1 passed, 1 failed\n"));
}

TEST(Minitest, FilterPicksCasesByName)
{
    g_casesRun = 0;
    minitest::Summary summary = {-1, -1};
    const std::string text = runToText("SelfPasses", &summary);
    EXPECT_EQ(1, summary.passed);
    EXPECT_EQ(0, summary.failed);
    EXPECT_EQ(1, g_casesRun);
    EXPECT_NE(std::string::npos, text.find("1 passed, 0 failed\n")) << text;

    // With no match there are no case lines, and the summary is the whole output.
    const std::string none = runToText("no such case", &summary);
    EXPECT_EQ(0, summary.passed);
    EXPECT_EQ(0, summary.failed);
    EXPECT_EQ("0 passed, 0 failed\n", none);
}

}  // namespace
