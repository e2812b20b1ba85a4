# Cross build for 32-bit Windows, the host's own platform, with Debian's
# MinGW-w64 (posix threads); test programs run under the 32-bit Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(KRDBM_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${KRDBM_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KRDBM_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KRDBM_MINGW_TRIPLET}-windres)

# Libraries and headers come from the MinGW sysroot only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KRDBM_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The 32-bit loader; the 64-bit one cannot run these programs.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
