/*
 * Finds the file a report would really replace and refuses it when it must not be replaced.
 * inspect() runs look(), which follows links, checks the kind and the number of names, then splits
 * the path and checks the folder. confirmReplaceable() later repeats only the check of the file
 * itself. The system differences sit in two sets of helpers with the same names, so look() stays
 * nearly the same for both; a helper changed in one set needs its counterpart kept in step.
 */
#include "io/ReportTarget.h"
#include "TilesError.h"

#include <cerrno>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tiles {

namespace {

// As the kernel counts them before it gives up with ELOOP.
const int kMaxLinksFollowed = 40;

// Takes errno as well as fixed codes such as EISDIR, so refusals decided here read like those of
// the system.
std::string reasonOf(int error)
{
    return std::generic_category().message(error);
}

std::size_t lastSeparator(const std::string& path)
{
#ifdef _WIN32
    return path.find_last_of("/\\");
#else
    return path.find_last_of('/');
#endif
}

// The folder as a path to look at: "." for the working folder, without a
// separator at its end unless it is a root ("/", "C:/").
std::string folderToLookAt(const std::string& folder)
{
    if (folder.empty())
        return ".";
    // Expects a folder that ends in its separator, as m_folder does, because the last character is
    // dropped unseen: "out/" becomes "out", while "/" and "C:/" stay whole.
    std::string path = folder;
    const bool root = path.size() == 1 || (path.size() == 3 && path[1] == ':');
    if (!root)
        path.pop_back();
    return path;
}

#ifdef _WIN32
using FileStatus = struct _stat64;

int lookAt(const std::string& path, FileStatus* status)
{
    return _stat64(path.c_str(), status);
}

bool isFolder(const FileStatus& status)
{
    return (status.st_mode & _S_IFMT) == _S_IFDIR;
}

// NUL, CON, COM1 ... and these with any extension: devices that Windows
// opens under any folder.
bool isDeviceName(const std::string& path)
{
    const std::size_t slash = lastSeparator(path);
    // "out/nul.txt" is reduced to "nul.txt", then to "nul", and compared as "NUL". The cut is at
    // the first dot, so "nul.tar.gz" matches too.
    std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
    stem = stem.substr(0, stem.find('.'));
    for (char& c : stem)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    // A space may be left before the extension: "NUL .txt" yields "NUL " and must still match.
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* name : kNames) {
        if (stem == name)
            return true;
    }
    // Only one digit from 1 to 9 counts: COM1 matches, COM0 and COM10 do not.
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
           stem[3] >= '1' && stem[3] <= '9';
}

// A device (by its name or its handle) or a named pipe: what it is, or
// null for a file, a folder or nothing.
const char* deviceKind(const std::string& path)
{
    if (isDeviceName(path))
        return "a character device";
    // Asks for attributes only and shares everything, so it neither reads data nor gets in the way
    // of other users of the file. The backup flag is what lets CreateFileA open a folder.
    HANDLE file = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A path that cannot be opened, for instance because it does not exist yet, is not judged
    // here; lookAt() decides about it.
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type == FILE_TYPE_CHAR ? "a character device" : type == FILE_TYPE_PIPE ? "a pipe" : nullptr;
}

bool isRegular(const FileStatus& status)
{
    return (status.st_mode & _S_IFMT) == _S_IFREG;
}

const char* kindOf(const FileStatus& status)
{
    switch (status.st_mode & _S_IFMT) {
    case _S_IFCHR: return "a character device";
    case _S_IFIFO: return "a pipe";
    default: return "not a regular file";
    }
}

// The number of names of the file; 1 when Windows does not say.
unsigned long linkCount(const std::string& path, const FileStatus&)
{
    HANDLE file = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    return known ? information.nNumberOfLinks : 1;
}

int lookFolder(const std::string& path, FileStatus* status)
{
    return _stat64(path.c_str(), status);
}

bool canCreateIn(const std::string& folder)
{
    return _access(folder.c_str(), 2) == 0;
}
#else
using FileStatus = struct stat;

// Does not follow a symbolic link at the end of `path`.
int lookAt(const std::string& path, FileStatus* status)
{
    return ::lstat(path.c_str(), status);
}

bool isFolder(const FileStatus& status)
{
    return S_ISDIR(status.st_mode);
}

bool isRegular(const FileStatus& status)
{
    return S_ISREG(status.st_mode);
}

const char* kindOf(const FileStatus& status)
{
    if (S_ISCHR(status.st_mode))
        return "a character device";
    if (S_ISBLK(status.st_mode))
        return "a block device";
    if (S_ISFIFO(status.st_mode))
        return "a FIFO";
    if (S_ISSOCK(status.st_mode))
        return "a socket";
    // Reached only from confirmReplaceable(), when a link has taken the target's place: look()
    // follows links before it asks for the kind.
    if (S_ISLNK(status.st_mode))
        return "a symbolic link";
    return "not a regular file";
}

unsigned long linkCount(const std::string&, const FileStatus& status)
{
    return static_cast<unsigned long>(status.st_nlink);
}

// Follows symbolic links: a folder may be one.
int lookFolder(const std::string& path, FileStatus* status)
{
    return ::stat(path.c_str(), status);
}

bool canCreateIn(const std::string& folder)
{
    // A new entry in a folder needs both write and search permission. On failure errno holds the
    // reason, which look() reports.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// What the symbolic link at `path` points to, as a path from the working
// folder.
std::string followLink(const std::string& path, const FileStatus& status)
{
    // st_size is the length of the link's text, but some file systems report 0, hence the 255. The
    // extra byte makes a complete answer shorter than the buffer.
    std::vector<char> text(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
        if (length < 0)
            throw Error(path + ": cannot create the file (" + reasonOf(errno) + ")");
        // readlink cuts a long text without an error, so a full buffer may hold only a part. With
        // st_size 10 the buffer has 11 bytes and an answer of 10 is complete; if the link has
        // since grown to 20, the answer is 11 and the buffer is doubled to 22.
        if (static_cast<std::size_t>(length) < text.size()) {
            const std::string target(text.data(), static_cast<std::size_t>(length));
            const std::size_t slash = lastSeparator(path);
            // A relative target counts from the link's own folder, not the working folder:
            // "out/a.svg" pointing to "../b.svg" gives "out/../b.svg".
            if (target[0] == '/' || slash == std::string::npos)
                return target;
            return path.substr(0, slash + 1) + target;
        }
        text.resize(text.size() * 2);
    }
}
#endif

std::string replaceRefusal(const FileStatus& status, unsigned long links)
{
    // Called only for a target already refused, so a regular file that gets past this test has
    // more than one name.
    if (!isRegular(status))
        return std::string(kindOf(status)) + ", not a regular file: a report replaces only a regular file";
    return "a file of " + std::to_string(links) +
           " hard links: a report is replaced whole, which would part it from its other names";
}

}  // namespace

ReportTarget ReportTarget::inspect(const std::string& path)
{
    ReportTarget target;
    target.look(path);
    return target;
}

void ReportTarget::look(const std::string& given)
{
    if (given.empty())
        throw Error("no file name given");
    m_path = given;
#ifdef _WIN32
    // Devices have no file status there; their handles tell.
    if (const char* kind = deviceKind(given))
        throw Error(given + ": " + kind + ", not a regular file: a report replaces only a regular file");
#endif
    FileStatus status;
    // Each round looks at one path and either ends or follows one link. Forty links are followed
    // and a forty-first is refused, which also ends links that point at each other in a circle.
    for (int followed = 0;; ++followed) {
        const std::string shown = followed == 0 ? given : given + " -> " + m_path;
        if (lookAt(m_path, &status) != 0) {
            // Only "does not exist" is acceptable. It is also the answer when the folder is
            // missing, which the folder check below then reports.
            if (errno != ENOENT)
                throw Error(shown + ": cannot create the file (" + reasonOf(errno) + ")");
            m_exists = false;
            break;
        }
#ifndef _WIN32
        if (S_ISLNK(status.st_mode)) {
            if (followed == kMaxLinksFollowed)
                throw Error(given + ": cannot create the file (" + reasonOf(ELOOP) + ")");
            m_path = followLink(m_path, status);
            continue;
        }
#endif
        m_exists = true;
        // Tested before the link count, so that a folder gets its own message.
        if (isFolder(status))
            throw Error(shown + ": cannot create the file (" + reasonOf(EISDIR) + ")");
        const unsigned long links = linkCount(m_path, status);
        if (!isRegular(status) || links > 1)
            throw Error(shown + ": " + replaceRefusal(status, links));
        // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes
        // 0644. For a missing target the mode stays 0 and the owner and group stay -1.
        m_mode = static_cast<unsigned int>(status.st_mode) & 07777u;
        m_owner = static_cast<long>(status.st_uid);
        m_group = static_cast<long>(status.st_gid);
        break;
    }
    // The folder keeps its separator, so folder and name joined give the path again: "out/a.svg"
    // becomes "out/" and "a.svg".
    const std::size_t slash = lastSeparator(m_path);
    m_folder = slash == std::string::npos ? "" : m_path.substr(0, slash + 1);
    m_name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
    const std::string shown = m_path == given ? given : given + " -> " + m_path;
    // A missing path that ends in a separator, such as "new/", gets this far with no file name
    // left.
    if (m_name.empty())
        throw Error(shown + ": cannot create the file (" + reasonOf(EISDIR) + ")");
    // The temporary file is made only once the report is written, after
    // the work: the folder is looked at now.
    FileStatus folder;
    const std::string folderPath = folderToLookAt(m_folder);
    if (lookFolder(folderPath, &folder) != 0)
        throw Error(shown + ": cannot create the file (" + reasonOf(errno) + ")");
    if (!isFolder(folder))
        throw Error(shown + ": cannot create the file (" + reasonOf(ENOTDIR) + ")");
    if (!canCreateIn(folderPath))
        throw Error(shown + ": cannot create the file (" + reasonOf(errno) + ")");
}

void ReportTarget::confirmReplaceable() const
{
#ifdef _WIN32
    if (const char* kind = deviceKind(m_path))
        throw Error(std::string("it has become ") + kind + ", not a regular file");
#endif
    FileStatus status;
    // The path already has its links followed, so it is not followed again: a symbolic link found
    // here now is refused as no regular file.
    if (lookAt(m_path, &status) != 0)
        return;  // gone: the rename makes it again
    const unsigned long links = linkCount(m_path, status);
    if (!isRegular(status) || links > 1)
        throw Error("it has become " + replaceRefusal(status, links));
}

}  // namespace tiles
