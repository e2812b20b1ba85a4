#include "initializers.h"

// The entry point of every DLL of this target: initialises the image's
// static objects when the DLL is loaded (reason 1, DLL_PROCESS_ATTACH).
// Nothing runs at unload: the host stand-ins and the module keep no static
// object that needs a destructor.
extern "C" int __stdcall _DllMainCRTStartup(void*, unsigned long reason, void*)
{
    if (reason == 1)
        krdbmCrtRunInitializers();
    return 1;
}
