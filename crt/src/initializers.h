#ifndef KRDBM_CRT_INITIALIZERS_H
#define KRDBM_CRT_INITIALIZERS_H

// Runs the image's C++ initialisers (the compiler's .CRT$XCU entries), in
// order. Called once by the image's entry point.
extern "C" void krdbmCrtRunInitializers();

#endif
