# Compiler settings shared by every target of the tree.

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra)
endif()

# Sanitizers go on every target, GoogleTest included: a sanitized shared
# library cannot be loaded into an unsanitized process.
if(KRDBM_SANITIZE)
  add_compile_options(-fsanitize=${KRDBM_SANITIZE} -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KRDBM_SANITIZE})
endif()

# Linux builds are hardened as Debian's packages are (what lintian checks in
# every ELF file of the package): the stack protector, the fortified C
# library functions (which need optimisation, so not in a Debug build), and
# relocations read-only and bound at start-up. Sanitizer and coverage builds
# go without: they replace the same checks and are never shipped.
option(KRDBM_HARDEN "Hardening flags for Linux builds (stack protector, _FORTIFY_SOURCE, relro, now)" ON)
if(KRDBM_HARDEN AND UNIX AND NOT APPLE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
   AND NOT KRDBM_SANITIZE AND NOT CMAKE_CXX_FLAGS MATCHES "--coverage")
  add_compile_options(-fstack-protector-strong
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(LINKER:-z,relro,-z,now)
endif()

if(MINGW)
  # A Windows machine has no MinGW runtime DLLs: link them in statically.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

# krdbm_add_version_resource(<target> <description>)
# On Windows, a VERSIONINFO resource in the DLL or program: the project's
# version (project(krdbm VERSION ...), the one place it is set), the file's
# name and the description.
function(krdbm_add_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  # A toolchain without a resource compiler builds the binaries without.
  include(CheckLanguage)
  check_language(RC)
  if(NOT CMAKE_RC_COMPILER)
    message(STATUS "${target}: no resource compiler, no version resource")
    return()
  endif()
  enable_language(RC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(KRDBM_RC_FILETYPE VFT_APP)
    set(suffix "${CMAKE_EXECUTABLE_SUFFIX}")
  else()
    set(KRDBM_RC_FILETYPE VFT_DLL)
    set(suffix "${CMAKE_SHARED_LIBRARY_SUFFIX}")
  endif()
  get_target_property(prefix ${target} PREFIX)
  if(NOT prefix)
    set(prefix "")
  endif()
  set(KRDBM_RC_NAME "${target}")
  set(KRDBM_RC_FILENAME "${prefix}${target}${suffix}")
  set(KRDBM_RC_DESCRIPTION "${description}")
  set(CPACK_PACKAGE_VENDOR "krdbm developers")
  set(rc_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/versioninfo.rc.in" "${rc_file}" @ONLY)
  target_sources(${target} PRIVATE "${rc_file}")
endfunction()

# krdbm_library(<target> SOURCES ...)
# A shared library with hidden symbols and its own generated export header
# (<target>_export.h) in the build tree, versioned with the project
# (lib<target>.so.1.0.0, soname lib<target>.so.1).
function(krdbm_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  # The name a find_package user writes, in the tree too.
  add_library(krdbm::${target} ALIAS ${target})
  generate_export_header(${target}
    EXPORT_FILE_NAME ${CMAKE_CURRENT_BINARY_DIR}/${target}_export.h)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>
    $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}>)
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  if(WIN32)
    # Windows names: "zu.dll" with "zu.dll.a", not MinGW's "libzu.dll".
    set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "")
  endif()
  if(target STREQUAL PROJECT_NAME)
    krdbm_add_version_resource(${target} "${PROJECT_DESCRIPTION}")
  else()
    krdbm_add_version_resource(${target} "Stand-in of the host runtime's ${target} library (krdbm)")
  endif()
endfunction()
