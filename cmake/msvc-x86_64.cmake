# Cross build for 64-bit Windows with Microsoft's C++ ABI: clang for
# x86_64-pc-windows-msvc, lld-link, Wine's C runtime headers and import
# libraries; test programs run under Wine.
set(KRDBM_MSVC_PROCESSOR x86_64)
set(KRDBM_WINE_LOADER /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/msvc-clang.cmake)
