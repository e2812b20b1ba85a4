/*
 * Writes a report into a new file in the target's folder and renames it over the target once the
 * data is on disk. The constructor opens the folder, creates the temporary file and registers it
 * for removal on an interrupt; the stream then writes through the buffer to its descriptor.
 * commit() flushes, syncs, closes, checks the target again and renames, in that order. A failure
 * on the way goes through fail(), which discards the temporary file before it throws.
 */
#include "io/AtomicFile.h"
#include "io/InterruptCleanup.h"
#include "io/TemporaryName.h"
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

long processId()
{
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<long>(::getpid());
#endif
}

int closeDescriptor(int descriptor)
{
#ifdef _WIN32
    return _close(descriptor);
#else
    return ::close(descriptor);
#endif
}

// Returns -1 when either step fails. The errno of a failed sync is saved first, because the close
// may overwrite it.
int syncAndClose(int descriptor)
{
#ifdef _WIN32
    const int synced = _commit(descriptor);
#else
    const int synced = ::fsync(descriptor);
#endif
    const int syncError = errno;
    const int closed = closeDescriptor(descriptor);
    if (synced != 0) {
        errno = syncError;
        return -1;
    }
    return closed;
}

#ifdef _WIN32
int openFolder(const ReportTarget&)
{
    return -1;
}

std::size_t nameLimit(int)
{
    return TemporaryName::kDefaultNameLimit;
}

// -1 with errno set when `name` exists or cannot be made.
int createNew(int, const ReportTarget& target, const std::string& name, std::string& temporary)
{
    temporary = target.folder() + name;
    return _open(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

// Windows keeps no POSIX owner or mode; a read-only file refuses the
// rename, as it refuses any other writer.
void keepOwnerAndMode(int, const ReportTarget&) {}

int replace(int, const std::string& temporary, const ReportTarget& target)
{
    if (MoveFileExA(temporary.c_str(), target.path().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    // commit() takes the reason from errno, which MoveFileExA does not set, so the Windows error
    // is mapped to one here.
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return -1;
}

void removeTemporary(int, const std::string& temporary)
{
    std::remove(temporary.c_str());
}
#else
// The folder stays open from the temporary file's creation to the rename,
// so both happen in the same folder, whatever happens to its path, and no
// path is longer than the target's name.
int openFolder(const ReportTarget& target)
{
#ifdef O_PATH
    // O_PATH needs no read permission on the folder itself, so one the runner may write to but not
    // list still works.
    const int access = O_PATH;
#else
    const int access = O_RDONLY;
#endif
    const std::string folder = target.folder().empty() ? "." : target.folder();
    return ::open(folder.c_str(), access | O_DIRECTORY | O_CLOEXEC);
}

std::size_t nameLimit(int folder)
{
    const long limit = ::fpathconf(folder, _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : TemporaryName::kDefaultNameLimit;
}

int createNew(int folder, const ReportTarget&, const std::string& name, std::string& temporary)
{
    temporary = name;
    // O_EXCL gives EEXIST for a name already there, even a dangling link, instead of opening it.
    // The umask narrows 0666.
    return ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

// Only a privileged run may give a file away; elsewhere the new file is the
// runner's own, as any file it writes.
void keepOwnerAndMode(int descriptor, const ReportTarget& target)
{
    if (!target.exists())
        return;
    if (static_cast<long>(::geteuid()) != target.owner() || static_cast<long>(::getegid()) != target.group())
        (void)!::fchown(descriptor, static_cast<uid_t>(target.owner()), static_cast<gid_t>(target.group()));
    // After the owner: changing it clears the set-user-ID and set-group-ID bits.
    (void)!::fchmod(descriptor, static_cast<mode_t>(target.mode()));
}

int replace(int folder, const std::string& temporary, const ReportTarget& target)
{
    return ::renameat(folder, temporary.c_str(), folder, target.name().c_str());
}

void removeTemporary(int folder, const std::string& temporary)
{
    ::unlinkat(folder, temporary.c_str(), 0);
}
#endif

}  // namespace

// Runs from the constructor's initializer list: when it throws, the destructor does not run, so
// the folder has to be closed here.
int AtomicFile::openTemporary()
{
#ifndef _WIN32
    if (m_folder < 0)
        throw Error(m_target.path() + ": cannot create the file (" + reasonOf(errno) + ")");
#endif
    const std::size_t limit = nameLimit(m_folder);
    const int kAttempts = 100;
    int descriptor = -1;
    for (int attempt = 0; attempt < kAttempts && descriptor < 0; ++attempt) {
        descriptor = createNew(m_folder, m_target, TemporaryName::make(m_target.name(), processId(), attempt, limit),
                               m_temporary);
        // Only a taken name is worth another attempt; after attempts 0 to 99, EEXIST becomes the
        // reported reason.
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0) {
        const int error = errno;
        m_temporary.clear();
        if (m_folder >= 0)
            closeDescriptor(m_folder);
        throw Error(m_target.path() + ": cannot create the file (" + reasonOf(error) + ")");
    }
    keepOwnerAndMode(descriptor, m_target);
    return descriptor;
}

// Members are initialised in the header's order, which matters: openTemporary() fills m_temporary,
// and the cleanup slot then registers that name.
AtomicFile::AtomicFile(const ReportTarget& target)
    : m_target(target), m_folder(openFolder(m_target)), m_descriptor(openTemporary()),
      m_cleanupSlot(InterruptCleanup::addFile(m_temporary.c_str(), m_folder)), m_buffer(m_descriptor),
      m_stream(&m_buffer), m_committed(false)
{
}

AtomicFile::~AtomicFile()
{
    if (!m_committed)
        discard();
    if (m_folder >= 0)
        closeDescriptor(m_folder);
}

// May run twice, from fail() and then from the destructor; the cleared descriptor, name and slot
// leave the second run nothing to do.
void AtomicFile::discard()
{
    if (m_descriptor >= 0) {
        closeDescriptor(m_descriptor);
        m_descriptor = -1;
    }
    if (!m_temporary.empty())
        removeTemporary(m_folder, m_temporary);
    m_temporary.clear();
    InterruptCleanup::removeFile(m_cleanupSlot);
    m_cleanupSlot = -1;
}

void AtomicFile::fail(const std::string& reason)
{
    discard();
    throw Error(m_target.path() + ": cannot write the file (" + reason + ")");
}

void AtomicFile::commit()
{
    if (!m_buffer.flush() || m_stream.bad())
        fail(m_buffer.errorText());
    const int descriptor = m_descriptor;
    // Given up before the close, so that discard() after a failure does not close the same number
    // again.
    m_descriptor = -1;
    if (syncAndClose(descriptor) != 0)
        fail(reasonOf(errno));
    try {
        // The target may have changed since it was inspected. Its Error is caught so that the
        // temporary file is removed first.
        m_target.confirmReplaceable();
    } catch (const Error& error) {
        fail(error.what());
    }
    if (replace(m_folder, m_temporary, m_target) != 0)
        fail(reasonOf(errno));
    // The temporary name no longer exists after the rename, so the destructor must not discard.
    m_committed = true;
    InterruptCleanup::removeFile(m_cleanupSlot);
    m_cleanupSlot = -1;
}

}  // namespace tiles
