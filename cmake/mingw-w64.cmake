# Shared part of the MinGW-w64 toolchain files (mingw-w64-x86_64.cmake,
# mingw-w64-i686.cmake): a cross build for Windows with Debian's MinGW-w64
# (posix threads), whose test programs run under Wine. The including file
# sets KRDBM_MINGW_PROCESSOR (x86_64 or i686) and KRDBM_WINE_LOADER.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${KRDBM_MINGW_PROCESSOR})

set(KRDBM_MINGW_TRIPLET ${KRDBM_MINGW_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${KRDBM_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KRDBM_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KRDBM_MINGW_TRIPLET}-windres)

# Libraries and headers come from the MinGW sysroot only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KRDBM_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${KRDBM_WINE_LOADER})
