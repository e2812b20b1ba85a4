#ifndef KRDBM_FUZZ_FUZZCHECK_H
#define KRDBM_FUZZ_FUZZCHECK_H

#include <cstdio>
#include <cstdlib>

// A violated property of a fuzz target: report it and abort, so the fuzzer
// keeps the input as a finding.
#define FUZZ_CHECK(condition)                                                        \
    do {                                                                             \
        if (!(condition)) {                                                          \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__,    \
                         #condition);                                                \
            std::abort();                                                            \
        }                                                                            \
    } while (false)

#endif
