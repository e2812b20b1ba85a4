// The root of a directory path: what trimming a directory never removes.
#include "krdbmpathroot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(PathRoot, EveryFormOfRoot)
{
    // A root of 0 marks a relative path. A drive counts 2 characters, or 3 with its slash, and a
    // digit is no drive letter. Two slashes open a server root: "//server/share" is 2 + 6 + 1 + 5
    // = 14, without the slash after it, while three slashes give the plain root of 1.
    const struct {
        const char* path;
        std::size_t root;
    } cases[] = {
        {"", 0},
        {"tiles", 0},
        {"./tiles", 0},
        {"../data/tiles", 0},
        {"/", 1},
        {"/tmp", 1},
        {"/data/tiles", 1},
        {"///data", 1},
        {"C:/", 3},
        {"C:/tiles", 3},
        {"z:/data/tiles", 3},
        {"C:", 2},
        {"C:tiles", 2},
        {"1:/tiles", 0},
        {"//server", 8},
        {"//server/share", 14},
        {"//server/share/", 14},
        {"//server/share/tiles", 14},
        {"//", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.root, krDBMPathRoot::length(c.path, std::strlen(c.path)));
    }
    EXPECT_EQ(0u, krDBMPathRoot::length(nullptr, 0));
    // Only the given characters count.
    EXPECT_EQ(2u, krDBMPathRoot::length("C:/tiles", 2));
    // Eight characters end right after "//server", so the share is not seen.
    EXPECT_EQ(8u, krDBMPathRoot::length("//server/share", 8));
}

TEST(PathRoot, TrailingSeparatorsGoBeforeWindowsStat)
{
    // "C:/" keeps its slash, since "C:" alone means the drive's current directory on Windows. "//"
    // shrinks to one slash, although length() counts both as root.
    const struct {
        const char* path;
        const char* queried;
    } cases[] = {
        {"tiles", "tiles"},
        {"tiles/", "tiles"},
        {"tiles\\//", "tiles"},
        {"C:/", "C:/"},
        {"C:/data\\", "C:/data"},
        {"/", "/"},
        {"//", "/"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.queried, std::string(c.path, krDBMPathRoot::withoutTrailingSeparators(c.path, std::strlen(c.path))));
    }
}

}  // namespace
