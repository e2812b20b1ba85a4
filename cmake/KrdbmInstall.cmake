# The installed tree a host project builds against:
#
#   include/krdbm/           the module's headers and krdbm_export.h
#   include/krdbm/host/      the host libraries' headers and their export headers
#   <lib>/                   libkrdbm.so.1.0.0 (Linux); the import libraries
#                            krdbm.dll.a, zu.dll.a, ... (Windows)
#   <lib>/krdbm/             the host libraries, libzu.so.1.0.0, ... (Linux):
#                            private to the package, found through run paths
#   bin/                     krdbm.dll and the host DLLs (Windows)
#   <lib>/cmake/krdbm/       the CMake package: find_package(krdbm 1.0 CONFIG)
#                            gives krdbm::krdbm and one target per host library
#   <lib>/pkgconfig/krdbm.pc the same for hosts that do not use CMake
#
# <lib> is lib/<multiarch triplet> on Linux (lib/x86_64-linux-gnu, Debian's
# layout; KRDBM_MULTIARCH_LIBDIR=OFF for plain lib), lib on Windows.
include_guard(GLOBAL)

# The host stand-ins' libraries have generic names (libzu.so, libgx.so) that
# another package could own as well: they go into a folder of their own.
# A CMAKE_INSTALL_LIBDIR given on the command line other than plain "lib"
# (GNUInstallDirs' own default, cached by an earlier configure) is kept.
option(KRDBM_MULTIARCH_LIBDIR "Install libraries under lib/<multiarch triplet> (Linux)" ON)
if(UNIX AND NOT APPLE AND KRDBM_MULTIARCH_LIBDIR AND CMAKE_LIBRARY_ARCHITECTURE
   AND (NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR} OR "$CACHE{CMAKE_INSTALL_LIBDIR}" STREQUAL "lib"))
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH
    "Object code libraries (lib/<multiarch triplet>, KRDBM_MULTIARCH_LIBDIR)" FORCE)
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KRDBM_INSTALL_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/krdbm")
set(KRDBM_INSTALL_HOST_INCLUDEDIR "${KRDBM_INSTALL_INCLUDEDIR}/host")
set(KRDBM_INSTALL_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/krdbm")
set(KRDBM_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/krdbm")
set(KRDBM_INSTALL_PKGCONFIGDIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

# krdbm_install_library(<target> [PRIVATE] INCLUDEDIR <dir> HEADERS ...)
# Installs a library made by krdbm_library() into the package: the library,
# the listed headers (relative to the current source directory) and its
# generated export header into <dir>, which becomes the include directory of
# the installed target. Headers meant only for tests or for the library's own
# sources are left out of HEADERS. On Linux a PRIVATE library (a host
# stand-in) goes into <lib>/krdbm/, in the build tree as well (lib/krdbm/),
# so that both trees have the same layout.
function(krdbm_install_library target)
  cmake_parse_arguments(ARG "PRIVATE" "INCLUDEDIR" "HEADERS" ${ARGN})
  if(NOT ARG_INCLUDEDIR OR NOT ARG_HEADERS)
    message(FATAL_ERROR "krdbm_install_library(${target}) needs INCLUDEDIR and HEADERS")
  endif()
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${ARG_INCLUDEDIR}>)
  target_compile_features(${target} INTERFACE cxx_std_17)
  set(library_dir "${CMAKE_INSTALL_LIBDIR}")
  if(UNIX AND NOT APPLE)
    # The installed libraries find each other through run paths relative to
    # themselves, whoever loads them and from wherever: the host libraries
    # each other beside themselves, the module them in the folder krdbm/
    # beside it. Built with the
    # install run path, a library's run path has no empty element: CMake
    # pads a build run path that it edits at install time with trailing
    # ":", and the loader reads an empty element as the working folder.
    if(ARG_PRIVATE)
      set(library_dir "${KRDBM_INSTALL_PRIVATE_LIBDIR}")
      set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/krdbm"
        INSTALL_RPATH "$ORIGIN")
    else()
      set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/krdbm")
    endif()
    set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
  endif()
  krdbm_write_link_map(${target})
  install(TARGETS ${target} EXPORT krdbmTargets
    RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
    LIBRARY DESTINATION "${library_dir}"
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}")
  install(FILES ${ARG_HEADERS} "${CMAKE_CURRENT_BINARY_DIR}/${target}_export.h"
    DESTINATION "${ARG_INCLUDEDIR}")
  set_property(GLOBAL APPEND PROPERTY KRDBM_INSTALLED_LIBRARIES ${target})
endfunction()

# krdbm_write_link_map(<target>)
# A binary that the packages ship: its link writes a map of what it linked
# in (link-maps/<target>.map in the build folder), which the test of the
# third-party notices reads. GNU ld and lld write one; MSVC's linker and
# lld-link (the MSVC-ABI builds, whose archives hold no third-party code) are
# left alone.
set(KRDBM_LINK_MAP_DIR "${PROJECT_BINARY_DIR}/link-maps")
function(krdbm_write_link_map target)
  if(NOT MSVC AND NOT KRDBM_MSVC_ABI AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    file(MAKE_DIRECTORY "${KRDBM_LINK_MAP_DIR}")
    target_link_options(${target} PRIVATE "LINKER:-Map=${KRDBM_LINK_MAP_DIR}/${target}.map")
  endif()
endfunction()

# krdbm_build_with_install_rpath(<executable>)
# Builds an executable of the build tree's bin folder with its install run
# path, "$ORIGIN/<bin-to-lib>:$ORIGIN/<bin-to-lib>/krdbm" (the module's
# folder and the private one), as the libraries are (see above). Where the
# install layout differs from the build tree's (a lib/<triplet> folder), the
# build tree gets that folder too, as a link to its library folder.
function(krdbm_build_with_install_rpath target)
  file(RELATIVE_PATH bin_to_lib "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${CMAKE_INSTALL_LIBDIR}")
  set_target_properties(${target} PROPERTIES
    INSTALL_RPATH "$ORIGIN/${bin_to_lib};$ORIGIN/${bin_to_lib}/krdbm")
  file(RELATIVE_PATH build_bin_to_lib "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}" "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}")
  if(NOT bin_to_lib STREQUAL build_bin_to_lib)
    cmake_path(ABSOLUTE_PATH bin_to_lib BASE_DIRECTORY "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}" NORMALIZE
      OUTPUT_VARIABLE alias)
    cmake_path(IS_PREFIX CMAKE_LIBRARY_OUTPUT_DIRECTORY "${alias}" NORMALIZE alias_in_lib)
    if(NOT alias_in_lib)
      # CMake's own build run path, edited at install time.
      message(WARNING "${target}: the build tree cannot mirror the install run path $ORIGIN/${bin_to_lib}")
      set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH OFF)
      return()
    endif()
    cmake_path(GET alias PARENT_PATH alias_parent)
    file(RELATIVE_PATH link_target "${alias_parent}" "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}")
    if(link_target STREQUAL "")
      set(link_target ".")
    endif()
    file(MAKE_DIRECTORY "${alias_parent}")
    file(CREATE_LINK "${link_target}" "${alias}" SYMBOLIC)
  endif()
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
endfunction()

# krdbm_install_package()
# Writes the CMake package and the pkg-config file for every library given to
# krdbm_install_library(); called once, after the last of them.
function(krdbm_install_package)
  set(package_dir "${PROJECT_BINARY_DIR}/package")
  # Every installed library is a component of the CMake package.
  get_property(KRDBM_PACKAGE_COMPONENTS GLOBAL PROPERTY KRDBM_INSTALLED_LIBRARIES)

  install(EXPORT krdbmTargets
    NAMESPACE krdbm::
    FILE krdbmTargets.cmake
    DESTINATION "${KRDBM_INSTALL_CMAKEDIR}")
  configure_package_config_file(
    "${PROJECT_SOURCE_DIR}/cmake/krdbmConfig.cmake.in"
    "${package_dir}/krdbmConfig.cmake"
    INSTALL_DESTINATION "${KRDBM_INSTALL_CMAKEDIR}")
  write_basic_package_version_file("${package_dir}/krdbmConfigVersion.cmake"
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
  install(FILES "${package_dir}/krdbmConfig.cmake" "${package_dir}/krdbmConfigVersion.cmake"
    DESTINATION "${KRDBM_INSTALL_CMAKEDIR}")

  # Linkers resolve left to right: each library before the ones it uses,
  # which is the reverse of the order they were added in.
  get_property(libraries GLOBAL PROPERTY KRDBM_INSTALLED_LIBRARIES)
  list(REVERSE libraries)
  set(KRDBM_PC_LIBS "")
  foreach(library IN LISTS libraries)
    string(APPEND KRDBM_PC_LIBS " -l${library}")
  endforeach()
  # The prefix is the one the tree is installed under, written at install
  # time: "cmake --install --prefix <dir>" gives <dir>, the Debian package
  # /usr. A zip archive has no install location, so it leaves the file out;
  # Windows hosts use the CMake package.
  set(KRDBM_PC_PREFIX "@KRDBM_PC_PREFIX@")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/krdbm.pc.in" "${package_dir}/krdbm.pc.in" @ONLY)
  install(CODE "
    if(NOT \"\$ENV{KRDBM_PACKAGE_GENERATOR}\" STREQUAL \"ZIP\")
      set(KRDBM_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
      set(pc_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KRDBM_INSTALL_PKGCONFIGDIR}/krdbm.pc\")
      message(STATUS \"Installing: \${pc_file}\")
      configure_file(\"${package_dir}/krdbm.pc.in\" \"\${pc_file}\" @ONLY)
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${pc_file}\")
    endif()")
endfunction()
