# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads);
# test programs run under Wine.
set(KRDBM_MINGW_PROCESSOR x86_64)
set(KRDBM_WINE_LOADER /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
