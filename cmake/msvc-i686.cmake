# Cross build for 32-bit Windows, the host's own platform, with Microsoft's
# C++ ABI: clang for i686-pc-windows-msvc, lld-link, Wine's C runtime headers
# and import libraries; test programs run under the 32-bit Wine loader.
set(KRDBM_MSVC_PROCESSOR i686)
set(KRDBM_WINE_LOADER /usr/lib/wine/wine)
include(${CMAKE_CURRENT_LIST_DIR}/msvc-clang.cmake)
