// Where a tile's path leaves the directory its line shares: a table of
// paths and depths, with the ones a listing cannot answer for.
#include "check/SharedDirectorySplit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tiles::SharedDirectorySplit;

TEST(SharedDirectorySplit, SharedDirectoryAndTheComponentAfterIt)
{
    const struct {
        const char* path;
        int depth;
        bool split;
        const char* directory;
        const char* component;
    } cases[] = {
        {"/t/R7/C9/t.t", 2, true, "/t/R7/", "C9"},
        {"/t/C9/R7/t.t", 3, true, "/t/", "C9"},
        {"/t/R7/C9/a/b/t.t", 4, true, "/t/R7/", "C9"},
        {"/C9/t.t", 2, true, "/", "C9"},
        {"C9/R7/t.t", 3, true, "", "C9"},  // relative: the current directory
        {"/t/R7/C9/t.t", 1, false, "", ""},  // the tile's own directory
        {"/C9/t.t", 3, false, "", ""},       // fewer components
        {"R7/t.t", 3, false, "", ""},
        {"/t/R7//t.t", 2, false, "", ""},    // an empty component
        {"/t/R7/./t.t", 2, false, "", ""},
        {"/t/R7/C9/../t.t", 3, false, "", ""},
        {"/t/R7/C9/t.t/", 2, true, "/t/R7/C9/", "t.t"},  // a path that must be a directory
#if defined(_WIN32)
        {"/t/R7/C9./t.t", 2, false, "", ""},  // Windows drops the dot
#else
        {"/t/R7/C9./t.t", 2, true, "/t/R7/", "C9."},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " at depth " + std::to_string(c.depth));
        SharedDirectorySplit split;
        ASSERT_EQ(c.split, SharedDirectorySplit::of(c.path, c.depth, split));
        if (!c.split)
            continue;
        EXPECT_EQ(c.directory, std::string(c.path, split.directoryLength));
        EXPECT_EQ(c.component, std::string(split.component, split.componentLength));
    }
}

}  // namespace
