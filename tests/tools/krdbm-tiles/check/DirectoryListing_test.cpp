// Directory listings: what a name's lookup answers, for each kind of entry
// and directory, and that batched lookups answer as single ones.
#include "check/DirectoryListing.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

using tiles::DirectoryListing;

TEST(DirectoryListing, AnswersPerKindOfEntry)
{
    TempDir dir;
    dir.makeFile("tiles/a.dds");
    dir.makeDir("tiles/b.dds");
    dir.makeFile("tiles/name with space ä.dds");
    // Read with a slash at the end here and without one in the other tests; both forms have to
    // work.
    const DirectoryListing listing = DirectoryListing::read(dir.path() + "/tiles/");
    ASSERT_EQ(DirectoryListing::kListed, listing.status());
    // The directory's own "." and ".." are not among the names counted.
    EXPECT_EQ(3u, listing.numNames());
    const struct {
        const char* name;
        DirectoryListing::Answer expected;
    } cases[] = {
        {"a.dds", DirectoryListing::kEntry},
        {"b.dds", DirectoryListing::kEntry},  // a directory counts
        {"name with space ä.dds", DirectoryListing::kEntry},
        {"c.dds", DirectoryListing::kNoEntry},
        {"a.dd", DirectoryListing::kNoEntry},
        {"a.ddsx", DirectoryListing::kNoEntry},
        {".", DirectoryListing::kNoEntry},
#if defined(_WIN32)
        {"A.DDS", DirectoryListing::kEntry},  // letter case does not count on Windows
#else
        {"A.DDS", DirectoryListing::kNoEntry},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The length is passed along with the name, and the whole name has to match: neither the
        // shorter "a.dd" nor the longer "a.ddsx" may be taken for "a.dds".
        EXPECT_EQ(c.expected, listing.find(c.name, std::string(c.name).size()));
    }
}

#if !defined(_WIN32)
// A listing shows that a link is there but not whether its target is, so a link gets an answer of
// its own and the caller has to query the path to know.
TEST(DirectoryListing, LinksAreToBeConfirmed)
{
    TempDir dir;
    const std::string target = dir.makeFile("tiles/target.dds");
    ASSERT_EQ(0, symlink("target.dds", (dir.path() + "/tiles/good.dds").c_str()));
    // The target does not exist. The answer is still the same as for the good link, since reading
    // the directory does not follow either of them.
    ASSERT_EQ(0, symlink("nowhere", (dir.path() + "/tiles/broken.dds").c_str()));
    const DirectoryListing listing = DirectoryListing::read(dir.path() + "/tiles");
    EXPECT_EQ(DirectoryListing::kLinkEntry, listing.find("good.dds", 8));
    EXPECT_EQ(DirectoryListing::kLinkEntry, listing.find("broken.dds", 10));
    EXPECT_EQ(DirectoryListing::kEntry, listing.find("target.dds", 10));
}
#endif

// The two failures are kept apart: a directory that does not exist holds no files, whereas a path
// that exists but cannot be listed says nothing of the kind.
TEST(DirectoryListing, DirectoriesThatAreNotThereOrNotDirectories)
{
    TempDir dir;
    dir.makeFile("file.dds");
    EXPECT_EQ(DirectoryListing::kAbsent, DirectoryListing::read(dir.path() + "/nothing").status());
    EXPECT_EQ(DirectoryListing::kUnlistable, DirectoryListing::read(dir.path() + "/file.dds").status());
}

// A parent's listing says which of its children a path can go through.
TEST(DirectoryListing, TellsWhichNamesMayBeDirectories)
{
    TempDir dir;
    dir.makeFile("parent/file");
    dir.makeDir("parent/folder");
#if !defined(_WIN32)
    // The link points to a directory, but the listing cannot tell; it must answer that a path may
    // go through it rather than rule that out.
    ASSERT_EQ(0, symlink("folder", (dir.path() + "/parent/link").c_str()));
#endif
    const DirectoryListing listing = DirectoryListing::read(dir.path() + "/parent");
    ASSERT_EQ(DirectoryListing::kListed, listing.status());
    const struct {
        const char* name;
        bool mayBeDirectory;
    } cases[] = {
        {"file", false},
        {"folder", true},
        {"nothing", false},
#if !defined(_WIN32)
        {"link", true},  // its target decides
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mayBeDirectory, listing.mayBeDirectory(c.name, std::string(c.name).size()));
    }
}

// The question is about the name's text alone, so no directory is read. Names that a path lookup
// would resolve to something else, such as "..", cannot be answered by comparing them with the
// listed entries.
TEST(DirectoryListing, AnswersOnlyForNamesTheStatusQueryTakesAsTheyAre)
{
    const struct {
        const char* name;
        bool answered;
    } cases[] = {
        {"", false},
        {".", false},
        {"..", false},
        {"a.dds", true},
#if defined(_WIN32)
        {"a.", false},  // Windows drops the dot and looks for "a"
        {"a ", false},
        {"...", false},
#else
        {"a.", true},
        {"a ", true},
        {"...", true},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.answered, DirectoryListing::answersFor(c.name, std::string(c.name).size()));
    }
}

// More names than the kernel hands out in one read of the directory.
TEST(DirectoryListing, BatchedLookupsAnswerAsSingleOnes)
{
    TempDir dir;
    // Only even numbers get a file, so 3000 of the 6000 names looked up below exist. Number 52,
    // for example, becomes R1_C2.dds.
    for (int i = 0; i < 6000; i += 2)
        dir.makeFile("tiles/R" + std::to_string(i / 50) + "_C" + std::to_string(i % 50) + ".dds");
    const DirectoryListing listing = DirectoryListing::read(dir.path() + "/tiles");
    ASSERT_EQ(3000u, listing.numNames());
    std::vector<std::string> names;
    // Every number gets its name here, at the index equal to the number; the parity check below
    // relies on that.
    for (int i = 0; i < 6000; ++i)
        names.push_back("R" + std::to_string(i / 50) + "_C" + std::to_string(i % 50) + ".dds");
    // Successive batches overlap by three names, so some names are looked up both near the end of
    // one batch and at the start of the next. The step needs kMaxBatch to be above 3, or the loop
    // would not move on.
    for (std::size_t start = 0; start < names.size(); start += DirectoryListing::kMaxBatch - 3) {
        // The last batches are shorter than kMaxBatch, which also tests a count that does not fill
        // the arrays.
        const std::size_t count = std::min<std::size_t>(DirectoryListing::kMaxBatch, names.size() - start);
        const char* pointers[DirectoryListing::kMaxBatch];
        std::size_t lengths[DirectoryListing::kMaxBatch];
        DirectoryListing::Answer answers[DirectoryListing::kMaxBatch];
        for (std::size_t i = 0; i < count; ++i) {
            // The pointers stay valid because names is no longer changed once it is filled.
            pointers[i] = names[start + i].c_str();
            lengths[i] = names[start + i].size();
        }
        listing.findMany(pointers, lengths, count, answers);
        for (std::size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(names[start + i]);
            // The index in names is the file's number, and files were made for even numbers.
            const bool made = (start + i) % 2 == 0;
            EXPECT_EQ(made ? DirectoryListing::kEntry : DirectoryListing::kNoEntry, answers[i]);
        }
    }
}

}  // namespace
