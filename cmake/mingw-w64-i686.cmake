# Cross build for 32-bit Windows, the host's own platform, with Debian's
# MinGW-w64 (posix threads); test programs run under the 32-bit Wine loader
# (the 64-bit one cannot run them).
set(KRDBM_MINGW_PROCESSOR i686)
set(KRDBM_WINE_LOADER /usr/lib/wine/wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
