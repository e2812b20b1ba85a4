// The temporary file's name fits wherever the target's name does.
#include "io/TemporaryName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tiles::TemporaryName;

TEST(TemporaryName, FitsTheFolderLongestName)
{
    const std::string e = "\xc3\xa9";  // two bytes in UTF-8
    std::string accents;
    for (int i = 0; i < 125; ++i)
        accents += e;
    const struct {
        std::string name;
        long processId;
        int attempt;
        std::size_t limit;
        std::string expected;
    } cases[] = {
        {"tiles.svg", 4242, 0, 255, ".tiles.svg.4242-0.tmp"},
        {"tiles.svg", 4242, 99, 255, ".tiles.svg.4242-99.tmp"},
        // 255 and 254 bytes: the name is cut to leave room for the rest.
        {std::string(251, 'n') + ".svg", 4194304, 0, 255, "." + std::string(240, 'n') + ".4194304-0.tmp"},
        {std::string(250, 'n') + ".svg", 7, 12, 255, "." + std::string(245, 'n') + ".7-12.tmp"},
        // Cut after a whole character, never inside one.
        {accents + ".svg", 4194304, 0, 255, "." + accents.substr(0, 240) + ".4194304-0.tmp"},
        {accents + ".svg", 419430, 0, 255, "." + accents.substr(0, 240) + ".419430-0.tmp"},
        // A file system of shorter names (eCryptfs: 143).
        {std::string(143, 'x'), 1, 0, 143, "." + std::string(134, 'x') + ".1-0.tmp"},
        {std::string(134, 'x'), 1, 0, 143, "." + std::string(134, 'x') + ".1-0.tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        const std::string name = TemporaryName::make(c.name, c.processId, c.attempt, c.limit);
        EXPECT_EQ(c.expected, name);
        EXPECT_LE(name.size(), c.limit);
    }
}

}  // namespace
