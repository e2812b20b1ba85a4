// Databases made, found and released on several threads at once: the
// registry's locks, the instance lock of find(name, n), the reference
// counts and the per-thread bookkeeping of zuMemBase, which on the
// MSVC-ABI builds are Windows' locks, Interlocked* operations and the
// image's own thread local storage. Windows only (elsewhere the GoogleTest
// stress test covers the same).
#if defined(_WIN32)

#include "krdbmdatabase.h"
#include "minitest.h"
#include "smokeobjects.h"
#include "zuTesting.h"

#include <process.h>
#include <stdio.h>

extern "C" {
__declspec(dllimport) unsigned long __stdcall WaitForSingleObject(void* handle, unsigned long milliseconds);
__declspec(dllimport) int __stdcall CloseHandle(void* handle);
}

namespace {

const int kThreads = 4;
const int kRounds = 200;

struct Worker {
    int index;
    int found;
    int sized;
};

unsigned __stdcall work(void* argument)
{
    Worker& worker = *static_cast<Worker*>(argument);
    char name[32];
    snprintf(name, sizeof name, "worker-%d", worker.index);
    for (int round = 0; round < kRounds; ++round) {
        krDBMDatabase* database = krDBMDatabase::create();
        if (!database)
            continue;
        database->ref();
        database->setName(name);
        if (krDBMDatabase::find(name, 0) == database)
            ++worker.found;
        if (database->getSizeRequested() == sizeof(krDBMDatabase))
            ++worker.sized;
        database->unref();
    }
    return 0;
}

}  // namespace

MT_CASE(databasesOnSeveralThreads)
{
    MT_REQUIRE(krDBMDatabase::initializeClass() == 1);
    const int objectsBefore = zuTesting::getLiveMemBaseObjects();
    Worker workers[kThreads];
    uintptr_t threads[kThreads];
    for (int i = 0; i < kThreads; ++i) {
        workers[i] = Worker{i, 0, 0};
        threads[i] = _beginthreadex(nullptr, 0, &work, &workers[i], 0, nullptr);
        MT_CHECK(threads[i] != 0);
    }
    for (int i = 0; i < kThreads; ++i) {
        if (!threads[i])
            continue;
        MT_CHECK_EQ(0ul, WaitForSingleObject(reinterpret_cast<void*>(threads[i]), 0xffffffffUL));
        CloseHandle(reinterpret_cast<void*>(threads[i]));
        MT_CHECK_EQ(kRounds, workers[i].found);
        MT_CHECK_EQ(kRounds, workers[i].sized);
    }
    MT_CHECK_EQ(0u, krDBMDatabase::size());
    MT_CHECK_EQ(objectsBefore, zuTesting::getLiveMemBaseObjects());
    MT_CHECK_EQ(1, krDBMDatabase::shutdownClass());
}

#endif
