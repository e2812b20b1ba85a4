// The Windows locks behind zuMutex and zuRecursiveMutex on a target with the
// C runtime only (see zuMutex.h); built for that target alone.
#include "zuMutex.h"

// KERNEL32's lock functions, declared here: Wine's <windows.h> does not
// compile with clang in Microsoft mode (it redefines a compiler built-in).
// An SRWLOCK is one pointer; a CRITICAL_SECTION is handed over as storage.
extern "C" {
__declspec(dllimport) void __stdcall AcquireSRWLockExclusive(void** lock);
__declspec(dllimport) void __stdcall ReleaseSRWLockExclusive(void** lock);
__declspec(dllimport) void __stdcall InitializeCriticalSection(void* section);
__declspec(dllimport) void __stdcall DeleteCriticalSection(void* section);
__declspec(dllimport) void __stdcall EnterCriticalSection(void* section);
__declspec(dllimport) void __stdcall LeaveCriticalSection(void* section);
}

// The size of a CRITICAL_SECTION: a pointer, two 32-bit counts, two handles
// and a pointer-sized spin count.
static_assert(sizeof(void*) * 4 + 8 <= 40, "zuRecursiveMutex holds a CRITICAL_SECTION");

void zuMutex::lock()
{
    AcquireSRWLockExclusive(&m_lock);
}

void zuMutex::unlock()
{
    ReleaseSRWLockExclusive(&m_lock);
}

zuRecursiveMutex::zuRecursiveMutex()
{
    InitializeCriticalSection(m_section);
}

zuRecursiveMutex::~zuRecursiveMutex()
{
    DeleteCriticalSection(m_section);
}

void zuRecursiveMutex::lock()
{
    EnterCriticalSection(m_section);
}

void zuRecursiveMutex::unlock()
{
    LeaveCriticalSection(m_section);
}
