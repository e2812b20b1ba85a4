# Shared part of the MSVC-ABI toolchain files (msvc-x86_64.cmake,
# msvc-i686.cmake): clang targeting *-pc-windows-msvc, so exported classes
# follow Microsoft's C++ ABI (name mangling, vtables, __thiscall on 32-bit)
# and a host built with Microsoft's compiler can use them. There is no C++
# standard library for this target on Debian: code is built against the C
# runtime (ucrtbase.dll, Wine's headers), clang's own headers and the few
# compatibility headers under crt/include, without exceptions. RTTI stays on,
# as in a Microsoft build by default (/GR): a host's dynamic_cast on our
# objects needs it.
# The including file sets KRDBM_MSVC_PROCESSOR (x86_64 or i686) and
# KRDBM_WINE_LOADER.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${KRDBM_MSVC_PROCESSOR})

set(KRDBM_MSVC_TARGET ${KRDBM_MSVC_PROCESSOR}-pc-windows-msvc)
find_program(KRDBM_MSVC_CXX NAMES clang++-14 clang++ REQUIRED)
find_program(KRDBM_MSVC_LLD_LINK NAMES lld-link-14 lld-link REQUIRED)
find_program(KRDBM_MSVC_DLLTOOL NAMES llvm-dlltool-14 llvm-dlltool REQUIRED)
find_program(KRDBM_MSVC_OBJDUMP NAMES llvm-objdump-14 llvm-objdump REQUIRED)
set(CMAKE_CXX_COMPILER ${KRDBM_MSVC_CXX})
set(CMAKE_CXX_COMPILER_TARGET ${KRDBM_MSVC_TARGET})
set(CMAKE_LINKER ${KRDBM_MSVC_LLD_LINK})
set(CMAKE_OBJDUMP ${KRDBM_MSVC_OBJDUMP} CACHE FILEPATH "" FORCE)

# Wine's C runtime headers and import libraries (libwine-dev, and
# libwine-dev:i386 for the 32-bit target).
set(KRDBM_WINE_INCLUDE /usr/include/wine/wine)
if(KRDBM_MSVC_PROCESSOR STREQUAL "x86_64")
  set(KRDBM_WINE_IMPORT_DIR /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)
  set(_krdbm_dlltool_machine i386:x86-64)
  set(_krdbm_link_machine x64)
else()
  set(KRDBM_WINE_IMPORT_DIR /usr/lib/i386-linux-gnu/wine/i386-windows)
  set(_krdbm_dlltool_machine i386)
  set(_krdbm_link_machine x86)
endif()
execute_process(COMMAND ${KRDBM_MSVC_CXX} -print-resource-dir
  OUTPUT_VARIABLE _krdbm_clang_resource OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(header_dir "${_krdbm_clang_resource}/include" "${KRDBM_WINE_INCLUDE}/msvcrt"
                   "${KRDBM_WINE_INCLUDE}/windows")
  if(NOT EXISTS "${header_dir}")
    message(FATAL_ERROR "${header_dir} is missing (clang, libwine-dev)")
  endif()
endforeach()
foreach(import_library libucrtbase.a libkernel32.a libntdll.a)
  if(NOT EXISTS "${KRDBM_WINE_IMPORT_DIR}/${import_library}")
    message(FATAL_ERROR "${KRDBM_WINE_IMPORT_DIR}/${import_library} is missing "
                        "(libwine-dev for this architecture)")
  endif()
endforeach()

# The C++ runtime entries Wine's import libraries leave out (operator new and
# delete, scalar and array, of msvcrt.dll), in an import library made here.
set(KRDBM_CXXRT_DIR "${CMAKE_BINARY_DIR}/cxxrt")
set(KRDBM_CXXRT_LIBRARY "${KRDBM_CXXRT_DIR}/cxxrt.lib")
if(NOT EXISTS "${KRDBM_CXXRT_LIBRARY}")
  file(MAKE_DIRECTORY "${KRDBM_CXXRT_DIR}")
  if(KRDBM_MSVC_PROCESSOR STREQUAL "x86_64")
    set(_krdbm_cxxrt_names "??2@YAPEAX_K@Z" "??3@YAXPEAX@Z" "??_U@YAPEAX_K@Z" "??_V@YAXPEAX@Z")
  else()
    set(_krdbm_cxxrt_names "??2@YAPAXI@Z" "??3@YAXPAX@Z" "??_U@YAPAXI@Z" "??_V@YAXPAX@Z")
  endif()
  list(JOIN _krdbm_cxxrt_names "\n" _krdbm_cxxrt_names)
  file(WRITE "${KRDBM_CXXRT_DIR}/cxxrt.def" "LIBRARY msvcrt.dll\nEXPORTS\n${_krdbm_cxxrt_names}\n")
  execute_process(
    COMMAND ${KRDBM_MSVC_DLLTOOL} -m ${_krdbm_dlltool_machine}
            -d "${KRDBM_CXXRT_DIR}/cxxrt.def" -l "${KRDBM_CXXRT_LIBRARY}"
    RESULT_VARIABLE _krdbm_dlltool_result)
  if(NOT _krdbm_dlltool_result EQUAL 0)
    message(FATAL_ERROR "llvm-dlltool could not make ${KRDBM_CXXRT_LIBRARY}")
  endif()
endif()

set(_krdbm_crt_include "${CMAKE_CURRENT_LIST_DIR}/../crt/include")
get_filename_component(_krdbm_crt_include "${_krdbm_crt_include}" ABSOLUTE)
string(JOIN " " CMAKE_CXX_FLAGS_INIT
  -fms-extensions -fms-compatibility -fno-exceptions
  -nostdinc -nostdinc++ -Wno-unused-command-line-argument
  "-isystem ${_krdbm_crt_include}"
  "-isystem ${_krdbm_clang_resource}/include"
  "-isystem ${KRDBM_WINE_INCLUDE}/msvcrt"
  "-isystem ${KRDBM_WINE_INCLUDE}/windows"
  -D_UCRT)
# Resource scripts (the version resource) are preprocessed with Wine's
# Windows headers too (winver.h).
set(CMAKE_RC_FLAGS_INIT "-I ${KRDBM_WINE_INCLUDE}/windows -I ${KRDBM_WINE_INCLUDE}/msvcrt")
# Linked by lld-link through clang, against nothing but the C runtime,
# KERNEL32 and the C++ runtime entries above (the start-up code comes from
# crt/, see crt/CMakeLists.txt).
set(_krdbm_link_flags "-fuse-ld=lld -nostdlib -Wl,/nodefaultlib -Wl,/machine:${_krdbm_link_machine}")
if(KRDBM_MSVC_PROCESSOR STREQUAL "i686")
  # Wine's import libraries are not marked SEH-safe.
  string(APPEND _krdbm_link_flags " -Wl,/safeseh:no")
endif()
# A program starts in crt/'s mainCRTStartup (named, since lld would pick
# an entry from the names main and wmain it sees).
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_krdbm_link_flags} -Wl,/entry:mainCRTStartup -Wl,/subsystem:console")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_krdbm_link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_krdbm_link_flags}")
set(_krdbm_system_libraries
  "\"${KRDBM_CXXRT_LIBRARY}\" \"${KRDBM_WINE_IMPORT_DIR}/libucrtbase.a\" \"${KRDBM_WINE_IMPORT_DIR}/libkernel32.a\"")
if(KRDBM_MSVC_PROCESSOR STREQUAL "i686")
  # The stack probe of large frames (__chkstk): KERNEL32 forwards it to
  # ntdll.dll on 64-bit Windows; on 32-bit only ntdll.dll has it.
  string(APPEND _krdbm_system_libraries " \"${KRDBM_WINE_IMPORT_DIR}/libntdll.a\"")
endif()
set(CMAKE_CXX_STANDARD_LIBRARIES "${_krdbm_system_libraries}" CACHE STRING "" FORCE)
set(KRDBM_MSVC_ABI ON)

# The compiler check builds a library only: a program needs the start-up
# code of crt/, which the project builds itself.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${KRDBM_WINE_LOADER})
