/*
 * Puts new content into a target by way of a hidden temporary file in the same folder. The
 * constructor creates that file and registers it with InterruptCleanup, and the stream writes
 * through m_buffer to its descriptor. commit() then flushes, syncs, closes and renames, in that
 * order. Any failing step goes through fail(), which discards the temporary file before it throws,
 * and the destructor discards whatever was not committed.
 */
#include "AtomicFile.h"
#include "InterruptCleanup.h"
#include "TilesError.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tiles {

namespace {

std::string reasonOf(int error)
{
    return std::generic_category().message(error);
}

int processId()
{
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

// The temporary file's name: hidden, beside the target, unique to this
// process and attempt.
std::string temporaryName(const std::string& target, int attempt)
{
    // With process 42, "out/a.json" gives "out/.a.json.42-0.tmp" on the first attempt. Staying in
    // the target's folder keeps the later rename within one file system.
    const std::size_t slash = target.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "." + name + "." + std::to_string(processId()) + "-" + std::to_string(attempt) + ".tmp";
}

// Opens a new file for writing; -1 with errno set when it exists or
// cannot be made.
int createNew(const std::string& path)
{
#ifdef _WIN32
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
#else
    // O_EXCL makes an existing file fail with EEXIST, which openTemporary() relies on to try the
    // next name.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

bool isFolder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == S_IFDIR;
}

// Closes the descriptor even when the sync failed. The sync's errno is put back afterwards, since
// the close may have overwritten it.
int syncAndClose(int descriptor)
{
#ifdef _WIN32
    const int synced = _commit(descriptor);
    const int syncError = errno;
    const int closed = _close(descriptor);
#else
    const int synced = ::fsync(descriptor);
    const int syncError = errno;
    const int closed = ::close(descriptor);
#endif
    if (synced != 0) {
        errno = syncError;
        return -1;
    }
    return closed;
}

int replace(const std::string& from, const std::string& to)
{
#ifdef _WIN32
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    // The Windows error becomes an errno value because commit() reads errno for its message on
    // both platforms.
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return -1;
#else
    return std::rename(from.c_str(), to.c_str());
#endif
}

}  // namespace

// Creates the temporary file beside `target`; its name in `temporary`.
int AtomicFile::openTemporary(const std::string& target, std::string& temporary)
{
    if (target.empty())
        throw Error("no file name given for the report");
    // Without this test a folder would be noticed only at the rename, after all the work.
    if (isFolder(target))
        throw Error(target + ": cannot create the file (" + reasonOf(EISDIR) + ")");
    const int kAttempts = 100;
    int descriptor = -1;
    // Only a name already taken leads to another attempt. Any other error ends the loop with errno
    // still set for the message.
    for (int attempt = 0; attempt < kAttempts && descriptor < 0; ++attempt) {
        temporary = temporaryName(target, attempt);
        descriptor = createNew(temporary);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0)
        throw Error(target + ": cannot create the file (" + reasonOf(errno) + ")");
    return descriptor;
}

// The members are initialised in the order the class declares them: m_temporary must exist before
// openTemporary() fills it, and the slot and the buffer need its results.
AtomicFile::AtomicFile(std::string target)
    : m_target(std::move(target)), m_descriptor(openTemporary(m_target, m_temporary)),
      m_cleanupSlot(InterruptCleanup::addFile(m_temporary.c_str())), m_buffer(m_descriptor), m_stream(&m_buffer),
      m_committed(false)
{
}

AtomicFile::~AtomicFile()
{
    if (!m_committed)
        discard();
}

void AtomicFile::discard()
{
    // After a failed commit this runs twice, from fail() and again from the destructor. The -1
    // keeps the second run from closing a number that may belong to another file by then.
    if (m_descriptor >= 0) {
#ifdef _WIN32
        _close(m_descriptor);
#else
        ::close(m_descriptor);
#endif
        m_descriptor = -1;
    }
    if (!m_temporary.empty())
        std::remove(m_temporary.c_str());
    InterruptCleanup::removeFile(m_cleanupSlot);
    m_cleanupSlot = -1;
}

void AtomicFile::fail(const std::string& reason)
{
    discard();
    throw Error(m_target + ": cannot write the file (" + reason + ")");
}

void AtomicFile::commit()
{
    if (!m_buffer.flush() || m_stream.bad())
        fail(m_buffer.errorText());
    const int descriptor = m_descriptor;
    // Given up beforehand because syncAndClose() closes it whatever happens; discard() must not
    // close it again.
    m_descriptor = -1;
    if (syncAndClose(descriptor) != 0)
        fail(reasonOf(errno));
    // Renamed only after the sync, so the target's name does not move to content that has not been
    // flushed.
    if (replace(m_temporary, m_target) != 0)
        fail(reasonOf(errno));
    m_committed = true;
    InterruptCleanup::removeFile(m_cleanupSlot);
    m_cleanupSlot = -1;
}

}  // namespace tiles
