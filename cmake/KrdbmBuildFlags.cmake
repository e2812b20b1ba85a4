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

# krdbm_library(<target> SOURCES ...)
# A shared library with hidden symbols and its own generated export header
# (<target>_export.h) in the build tree, versioned with the project
# (lib<target>.so.1.0.0, soname lib<target>.so.1).
function(krdbm_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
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
endfunction()
