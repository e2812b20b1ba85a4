#include "initializers.h"

#include <corecrt_startup.h>
#include <stdlib.h>

extern "C" int main(int argc, char** argv);

// The entry point of every program of this target: the C runtime's
// arguments and environment, the image's static objects, then main; exit
// flushes the C runtime's streams.
extern "C" int mainCRTStartup()
{
    _configure_narrow_argv(_crt_argv_unexpanded_arguments);
    _initialize_narrow_environment();
    krdbmCrtRunInitializers();
    exit(main(*__p___argc(), *__p___argv()));
}
