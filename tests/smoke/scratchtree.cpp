/*
 * Makes a uniquely named folder, creates folders and files below it on request, and deletes the
 * recorded ones when the object ends. The constructor records the root as entry 0, and add()
 * records a parent before what lies in it, so the destructor can walk the list backwards and meet
 * each folder after its contents. A count of 0 marks a tree whose root could not be made, and
 * add() then refuses.
 */
#include "scratchtree.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <direct.h>
#include <process.h>
#define SCRATCH_MKDIR(path) _mkdir(path)
#define SCRATCH_RMDIR(path) _rmdir(path)
#define SCRATCH_PID() _getpid()
#else
#include <sys/stat.h>
#include <unistd.h>
#define SCRATCH_MKDIR(path) mkdir(path, 0755)
#define SCRATCH_RMDIR(path) rmdir(path)
#define SCRATCH_PID() getpid()
#endif

namespace {

// Shared by the trees of one process, so two of them get different names; the process id separates
// concurrent runs.
int g_serial = 0;

}  // namespace

ScratchTree::ScratchTree() : m_count(0)
{
    m_path[0] = '\0';
    const char* base = getenv("KRDBM_TEST_TMPDIR");
    if (!base || !*base)
        base = ".";
    SCRATCH_MKDIR(base);  // may exist already
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int written = snprintf(m_path, sizeof m_path, "%s/smoke-%d-%d", base, static_cast<int>(SCRATCH_PID()),
                                     ++g_serial);
        if (written < 0 || written >= kPathCapacity)
            break;
        // An existing folder makes this fail, and the next attempt takes a new serial number.
        if (SCRATCH_MKDIR(m_path) == 0) {
            remember(m_path, false);
            return;
        }
    }
    m_path[0] = '\0';
}

ScratchTree::~ScratchTree()
{
    // Made parents first, so removed in reverse.
    for (int i = m_count - 1; i >= 0; --i) {
        if (m_isFile[i])
            remove(m_entries[i]);
        else
            SCRATCH_RMDIR(m_entries[i]);
    }
}

bool ScratchTree::remember(const char* path, bool file)
{
    if (m_count == kMaxEntries || strlen(path) >= static_cast<size_t>(kPathCapacity))
        return false;
    memcpy(m_entries[m_count], path, strlen(path) + 1);
    m_isFile[m_count] = file;
    ++m_count;
    return true;
}

const char* ScratchTree::makeDir(const char* relative)
{
    return add(relative, false);
}

const char* ScratchTree::makeFile(const char* relative)
{
    return add(relative, true);
}

const char* ScratchTree::add(const char* relative, bool file)
{
    if (!isValid())
        return nullptr;
    char full[kPathCapacity];
    const int written = snprintf(full, sizeof full, "%s/%s", m_path, relative);
    if (written < 0 || written >= kPathCapacity)
        return nullptr;
    // Every folder on the way, then the entry itself.
    const size_t start = strlen(m_path) + 1;
    for (size_t i = start; full[i]; ++i) {
        if (full[i] != '/')
            continue;
        full[i] = '\0';
        // A parent that already exists makes the call fail and is not recorded twice. For
        // "data/Terrain/x.dds" the loop cuts the path after "data", then after "Terrain".
        if (SCRATCH_MKDIR(full) == 0 && !remember(full, false))
            return nullptr;
        full[i] = '/';
    }
    if (file) {
        FILE* stream = fopen(full, "w");
        if (!stream)
            return nullptr;
        const bool written_ok = fputs("tile\n", stream) >= 0;
        if (fclose(stream) != 0 || !written_ok)
            return nullptr;
    } else if (SCRATCH_MKDIR(full) != 0) {
        return nullptr;
    }
    if (!remember(full, file))
        return nullptr;
    // Points into the tree's own table, since the local buffer ends with this call.
    return m_entries[m_count - 1];
}
