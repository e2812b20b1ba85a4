// The image's thread local storage directory, which the loader reads to
// give every thread its copy of the thread_local variables (.tls). The
// linker finds it by the name _tls_used; code reaches a thread's copy
// through _tls_index.
#include <stdint.h>

extern "C" {

unsigned long _tls_index = 0;

#ifndef _WIN64
// 32-bit code finds the thread's array of TLS blocks at fs:[__tls_array],
// offset 0x2c of the thread environment block: an absolute symbol.
__asm__(".globl __tls_array\n__tls_array = 44\n");
#endif

#pragma section(".tls", long, read, write)
#pragma section(".tls$ZZZ", long, read, write)
__declspec(allocate(".tls")) char _tls_start = 0;
__declspec(allocate(".tls$ZZZ")) char _tls_end = 0;

// No TLS callbacks: a null-terminated empty list.
using TlsCallback = void(__stdcall*)(void*, unsigned long, void*);
#pragma section(".CRT$XLA", long, read)
__declspec(allocate(".CRT$XLA")) TlsCallback krdbmCrtTlsCallbacks[1] = {nullptr};

// IMAGE_TLS_DIRECTORY: four addresses (pointer-sized on either width), the
// size of the zero fill and the characteristics.
struct TlsDirectory {
    uintptr_t startOfRawData;
    uintptr_t endOfRawData;
    uintptr_t addressOfIndex;
    uintptr_t addressOfCallbacks;
    uint32_t sizeOfZeroFill;
    uint32_t characteristics;
};

extern const TlsDirectory _tls_used = {
    reinterpret_cast<uintptr_t>(&_tls_start),
    reinterpret_cast<uintptr_t>(&_tls_end),
    reinterpret_cast<uintptr_t>(&_tls_index),
    reinterpret_cast<uintptr_t>(krdbmCrtTlsCallbacks),
    0,
    0};
}
