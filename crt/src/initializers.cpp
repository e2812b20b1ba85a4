#include "initializers.h"

// The linker sorts the .CRT$XC* sections by name: the compiler's
// initialisers (.CRT$XCU) end up between these two markers.
using Initializer = void(__cdecl*)();

#pragma section(".CRT$XCA", long, read)
#pragma section(".CRT$XCZ", long, read)
__declspec(allocate(".CRT$XCA")) Initializer krdbmCrtFirstInitializer = nullptr;
__declspec(allocate(".CRT$XCZ")) Initializer krdbmCrtLastInitializer = nullptr;

extern "C" void krdbmCrtRunInitializers()
{
    // Read through volatile pointers: the markers are different objects,
    // and the walk between them must not be reasoned away.
    Initializer* volatile first = &krdbmCrtFirstInitializer;
    Initializer* volatile last = &krdbmCrtLastInitializer;
    for (Initializer* entry = first + 1; entry < last; ++entry) {
        // The linker may pad between the entries with zeros.
        if (*entry)
            (*entry)();
    }
}
