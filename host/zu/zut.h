#ifndef ZU_ZUT_H
#define ZU_ZUT_H

#include "zu_export.h"

// Class-initialization sessions bracket class registration. Sessions nest;
// the name of the outermost one is kept for diagnostics.
namespace zut {
// 1 when the session is open, -32767 when it could not be opened.
ZU_EXPORT int initializeClassSessionBegin(const char* name);
ZU_EXPORT void initializeClassSessionEnd();
ZU_EXPORT bool inInitializeClassSession();
}

#endif
