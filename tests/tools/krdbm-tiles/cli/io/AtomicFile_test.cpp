// A report file: made only when written, replaced whole, keeping what the
// replaced file was (its mode and owner), and never left behind.
#include "io/AtomicFile.h"
#include "io/InterruptCleanup.h"
#include "io/ReportTarget.h"
#include "tempdir.h"
#include "TilesError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using tiles::AtomicFile;
using tiles::ReportTarget;

// Reads the file byte for byte. A file that cannot be opened gives an empty string and no
// exception, so a comparison with the expected text then fails by itself.
std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write(const std::string& path, const std::string& text)
{
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file, so the next step finds the whole text on disk.
    std::ofstream(path, std::ios::binary) << text;
}

// The names in the folder.
std::vector<std::string> names(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        found.push_back(entry.path().filename().string());
    // A directory is iterated in no specified order, so the names are sorted before they are
    // compared with a fixed list.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(AtomicFile, TheTemporaryFileIsMadeOnlyWhenWritingStarts)
{
    TempDir dir;
    const std::string target = dir.path() + "/report.svg";
    write(target, "previous");
    const ReportTarget looked = ReportTarget::inspect(target);
    EXPECT_EQ(std::vector<std::string>{"report.svg"}, names(dir.path()));
    {
        // The inner scope ends this object's life without a commit(), so its destructor is what
        // has to remove the temporary file.
        AtomicFile file(looked);
        file.stream() << "unfinished";
        // The second name is the temporary file, which lies in the target's own folder.
        EXPECT_EQ(2u, names(dir.path()).size());
    }
    // Not committed: the previous report, and nothing else.
    EXPECT_EQ(std::vector<std::string>{"report.svg"}, names(dir.path()));
    EXPECT_EQ("previous", contents(target));
    {
        AtomicFile file(looked);
        file.stream() << "new";
        file.commit();
    }
    EXPECT_EQ(std::vector<std::string>{"report.svg"}, names(dir.path()));
    EXPECT_EQ("new", contents(target));
}

#if !defined(_WIN32)
TEST(AtomicFile, KeepsTheModeAndOwnerOfTheFileItReplaces)
{
    TempDir dir;
    const std::string target = dir.path() + "/report.svg";
    write(target, "previous");
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(0, ::chmod(target.c_str(), 0640));
    // Giving a file to another owner takes the superuser. Without that the owner checks below
    // still run, but on the ids the file was created with.
    if (root) {
        ASSERT_EQ(0, ::chown(target.c_str(), 4321, 4322));
    }
    struct stat before;
    ASSERT_EQ(0, ::stat(target.c_str(), &before));
    AtomicFile file(ReportTarget::inspect(target));
    file.stream() << "new";
    file.commit();
    struct stat after;
    ASSERT_EQ(0, ::stat(target.c_str(), &after));
    EXPECT_NE(before.st_ino, after.st_ino);  // replaced, not written in place
    // The mask drops the file type bits: a regular file's 0100640 becomes 0640.
    EXPECT_EQ(0640u, after.st_mode & 07777u);
    EXPECT_EQ(before.st_uid, after.st_uid);
    EXPECT_EQ(before.st_gid, after.st_gid);
    EXPECT_EQ("new", contents(target));
}

// What the target became while the work ran is looked at again before the
// rename: a node the program does not replace stays as it is.
TEST(AtomicFile, LeavesATargetThatBecameNoRegularFile)
{
    const struct {
        const char* what;
        const char* reason;
    } cases[] = {{"fifo", "it has become a FIFO, not a regular file"},
                 {"hard link", "it has become a file of 2 hard links"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string target = dir.path() + "/report.svg";
        write(target, "previous");
        const ReportTarget looked = ReportTarget::inspect(target);
        AtomicFile file(looked);
        file.stream() << "new";
        // The target changes after inspect() and after the temporary file is written, so only
        // commit() is left to notice it.
        if (std::string(c.what) == "fifo") {
            ASSERT_EQ(0, ::unlink(target.c_str()));
            ASSERT_EQ(0, ::mkfifo(target.c_str(), 0644));
        } else {
            ASSERT_EQ(0, ::link(target.c_str(), (dir.path() + "/other.svg").c_str()));
        }
        try {
            file.commit();
            ADD_FAILURE() << "committed";
        } catch (const tiles::Error& error) {
            EXPECT_NE(std::string::npos, std::string(error.what()).find(c.reason)) << error.what();
        }
        struct stat after;
        ASSERT_EQ(0, ::lstat(target.c_str(), &after));
        // Only the hard link case reads the contents: opening a FIFO for reading would block until
        // a writer came.
        if (std::string(c.what) == "fifo") {
            EXPECT_TRUE(S_ISFIFO(after.st_mode));
            // The AtomicFile is still in scope here, so the failed commit() has itself removed the
            // temporary file, before the destructor runs.
            EXPECT_EQ(std::vector<std::string>{"report.svg"}, names(dir.path()));
        } else {
            EXPECT_EQ("previous", contents(target));
            EXPECT_EQ((std::vector<std::string>{"other.svg", "report.svg"}), names(dir.path()));
        }
    }
}

// SIGINT and SIGTERM while the report is written: the temporary file goes,
// the previous report stays.
TEST(AtomicFile, AnInterruptWhileWritingRemovesTheTemporaryFile)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        const std::string target = dir.path() + "/report.svg";
        write(target, "previous");
        const pid_t child = ::fork();
        ASSERT_NE(-1, child);
        // The handlers are installed in the child alone, so the test process keeps its own signal
        // handling. The child has to end inside this block; if it ran on, it would go through the
        // parent's checks and the remaining tests a second time.
        if (child == 0) {
            tiles::InterruptCleanup::install();
            AtomicFile file(ReportTarget::inspect(target));
            file.stream() << std::string(200000, 'x');
            // If the signal did not end the process, the child would exit with status 0 and
            // WIFSIGNALED would be false in the parent.
            std::raise(signal);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        // The parent must see death by the very signal raised; a cleanup that finished with an
        // ordinary exit would fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(std::vector<std::string>{"report.svg"}, names(dir.path()));
        EXPECT_EQ("previous", contents(target));
    }
}
#endif

}  // namespace
