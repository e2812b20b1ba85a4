#ifndef KRDBM_DEFS_H
#define KRDBM_DEFS_H

// Result codes of the module's operations; the host uses -32767 for failure too.
enum krDBMResult {
    KR_SUCCESS = 1,
    KR_FAILURE = -32767
};

#endif
