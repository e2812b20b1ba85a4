// Function-local statics initialised once, whichever threads reach them
// first: the compiler's side of Microsoft's protocol tests a guard per
// static against the thread's epoch (_Init_thread_epoch) and calls
// _Init_thread_header before the initialiser and _Init_thread_footer after
// it. A guard is 0 before, -1 during and an epoch number after the
// initialisation; threads that arrive during it wait on one condition.
#include <limits.h>

extern "C" {
__declspec(dllimport) void __stdcall AcquireSRWLockExclusive(void** lock);
__declspec(dllimport) void __stdcall ReleaseSRWLockExclusive(void** lock);
__declspec(dllimport) int __stdcall SleepConditionVariableSRW(void** condition, void** lock,
                                                              unsigned long milliseconds, unsigned long flags);
__declspec(dllimport) void __stdcall WakeAllConditionVariable(void** condition);
}

namespace {

const int kUninitialized = 0;
const int kBeingInitialized = -1;
const unsigned long kNoTimeout = 0xffffffffUL;

// An SRWLOCK and a CONDITION_VARIABLE: one pointer each, null to start.
void* g_lock = nullptr;
void* g_changed = nullptr;

}  // namespace

extern "C" {

int _Init_global_epoch = INT_MIN;
__declspec(thread) int _Init_thread_epoch = INT_MIN;

void __cdecl _Init_thread_header(int* guard)
{
    AcquireSRWLockExclusive(&g_lock);
    if (*guard == kUninitialized) {
        *guard = kBeingInitialized;  // this thread initialises
    } else {
        while (*guard == kBeingInitialized) {
            SleepConditionVariableSRW(&g_changed, &g_lock, kNoTimeout, 0);
            if (*guard == kUninitialized) {
                // The other thread's initialiser gave up: this one tries.
                *guard = kBeingInitialized;
                ReleaseSRWLockExclusive(&g_lock);
                return;
            }
        }
        _Init_thread_epoch = _Init_global_epoch;
    }
    ReleaseSRWLockExclusive(&g_lock);
}

void __cdecl _Init_thread_footer(int* guard)
{
    AcquireSRWLockExclusive(&g_lock);
    ++_Init_global_epoch;
    *guard = _Init_global_epoch;
    _Init_thread_epoch = _Init_global_epoch;
    ReleaseSRWLockExclusive(&g_lock);
    WakeAllConditionVariable(&g_changed);
}

void __cdecl _Init_thread_abort(int* guard)
{
    AcquireSRWLockExclusive(&g_lock);
    *guard = kUninitialized;
    ReleaseSRWLockExclusive(&g_lock);
    WakeAllConditionVariable(&g_changed);
}
}
