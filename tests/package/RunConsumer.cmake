# cmake -DSTEP=<install|deb|lintian|find_package|pkg-config> ... -P RunConsumer.cmake
#
# The installed package, checked the way a host project meets it:
#   install       installs BUILD_DIR into PREFIX ("cmake --install --prefix"),
#                 checks the tree holds the package and nothing of the tests or
#                 the build, the libraries' sonames and run paths (the host
#                 libraries in the private folder LIBDIR/krdbm, nothing but the
#                 module's own files in LIBDIR), and that every installed
#                 header compiles from the installed include directories alone,
#                 and the installed krdbm-tiles, if built, gives its version;
#   deb           makes the Debian package with cpack, checks its control
#                 fields, unpacks it into SYSROOT ("dpkg -x") and checks the
#                 tree under PREFIX (SYSROOT/usr) as "install" does, with the
#                 manual page, the completion and Debian's files;
#   lintian       checks that lintian, with every tag shown (-I --pedantic),
#                 finds nothing in the package "deb" made but what the
#                 package's overrides (cmake/debian/lintian-overrides) explain;
#   find_package  configures, builds and runs the consumer project with
#                 find_package(krdbm 1.0 CONFIG REQUIRED COMPONENTS lx gx)
#                 against PREFIX, and checks that an unknown component fails
#                 with a message naming it;
#   pkg-config    checks krdbm.pc ("pkg-config --validate", no "." or ".." in
#                 its paths), builds the same consumer with "pkg-config
#                 --cflags --libs krdbm" and runs it; prints "SKIPPED" without
#                 pkg-config. With SYSROOT, pkg-config reads the package as
#                 installed under that root.
#
# Variables: STEP, BUILD_DIR, SOURCE_DIR, PREFIX, LIBDIR (the library folder
# under PREFIX), SYSROOT (deb, and optional for pkg-config), WORK_DIR, CONSUMER_DIR, GENERATOR, CXX, CXX_FLAGS,
# BUILD_TYPE, SANITIZE, DL_LIBS, READELF, PKG_CONFIG, VERSION, and for deb
# CPACK, DPKG_DEB, LINTIAN.
cmake_minimum_required(VERSION 3.25)

# The libraries of the package with their sonames, and its other files.
set(libraries krdbm zu krcore lx krcoordsys gx)
set(private_libraries zu krcore lx krcoordsys gx)
set(package_files
  share/krdbm/schemas/check.schema.json
  share/krdbm/schemas/check-list.schema.json
  share/krdbm/schemas/info.schema.json
  share/krdbm/schemas/resolve.schema.json
  share/krdbm/schemas/record.schema.json
  share/krdbm/examples/terrain/terrain.json
  share/krdbm/examples/terrain/data/terrain/L00/R00_C00.dds
  ${LIBDIR}/cmake/krdbm/krdbmConfig.cmake
  ${LIBDIR}/cmake/krdbm/krdbmConfigVersion.cmake
  ${LIBDIR}/cmake/krdbm/krdbmTargets.cmake
  ${LIBDIR}/pkgconfig/krdbm.pc
  include/krdbm/krdbm.h
  include/krdbm/krdbmdatabase.h
  include/krdbm/krdbmdataset.h
  include/krdbm/krdbmgriddataset.h
  include/krdbm/krdbmdefs.h
  include/krdbm/krdbm_export.h
  include/krdbm/host/krModule.h
  include/krdbm/host/zuBase.h
  include/krdbm/host/zu_export.h)
# Names of files that belong to the tests or the build, never to the package.
set(foreign_file_regex
  "gtest|gmock|googletest|_test|[Tt]esting|test_support|CMakeCache|CMakeFiles|\\.ninja|install_manifest|\\.o$|nlohmann|json\\.hpp|CLI")

string(REPLACE " " ";" cxx_flags "${CXX_FLAGS}")
set(dl_flags "")
foreach(library IN LISTS DL_LIBS)
  list(APPEND dl_flags "-l${library}")
endforeach()
set(sanitize_flags "")
if(SANITIZE)
  set(sanitize_flags "-fsanitize=${SANITIZE}" -fno-omit-frame-pointer)
endif()

include("${CMAKE_CURRENT_LIST_DIR}/PackageHelpers.cmake")

function(check_installed_tree)
  check_tree("${PREFIX}" "${foreign_file_regex}" ${package_files})

  # The package names no path of this build: the CMake package finds
  # everything relative to itself, the pkg-config file names the prefix it
  # was installed under (which may lie inside the build tree).
  file(GLOB package_texts "${PREFIX}/${LIBDIR}/cmake/krdbm/*.cmake" "${PREFIX}/${LIBDIR}/pkgconfig/*.pc")
  foreach(text_file IN LISTS package_texts)
    file(READ "${text_file}" text)
    string(REPLACE "${PREFIX}" "<prefix>" text "${text}")
    foreach(tree IN ITEMS "${BUILD_DIR}" "${SOURCE_DIR}")
      string(FIND "${text}" "${tree}" at)
      if(NOT at EQUAL -1)
        message(FATAL_ERROR "${text_file} names the tree ${tree}")
      endif()
    endforeach()
  endforeach()
endfunction()

# The folder of a library: the private one for the host libraries.
function(library_folder library variable)
  if(library IN_LIST private_libraries)
    set(${variable} "${PREFIX}/${LIBDIR}/krdbm" PARENT_SCOPE)
  else()
    set(${variable} "${PREFIX}/${LIBDIR}" PARENT_SCOPE)
  endif()
endfunction()

# run_path(<ELF file> <variable>): its run path, "" when it has none.
function(run_path file variable)
  execute_process(COMMAND "${READELF}" -d "${file}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf -d ${file} failed")
  endif()
  set(path "")
  if(dynamic MATCHES "\\((RUNPATH|RPATH)\\)[^\n]*\\[([^]\n]*)\\]")
    set(path "${CMAKE_MATCH_2}")
  endif()
  set(${variable} "${path}" PARENT_SCOPE)
endfunction()

function(check_sonames)
  foreach(library IN LISTS libraries)
    library_folder(${library} folder)
    set(file "${folder}/lib${library}.so")
    execute_process(COMMAND "${READELF}" -d "${file}"
      OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "readelf -d ${file} failed")
    endif()
    if(NOT dynamic MATCHES "\\(SONAME\\)[^\n]*\\[lib${library}\\.so\\.1\\]")
      message(FATAL_ERROR "${file}: soname is not lib${library}.so.1:\n${dynamic}")
    endif()
    if(NOT EXISTS "${folder}/lib${library}.so.1.0.0")
      message(FATAL_ERROR "lib${library}.so.1.0.0 is not installed in ${folder}")
    endif()
  endforeach()
endfunction()

# The library folder holds the module's own files and folders only; the host
# libraries, with their generic names, lie in the private folder. Each
# installed ELF file finds its libraries through its run path alone.
function(check_library_layout)
  file(GLOB entries RELATIVE "${PREFIX}/${LIBDIR}" "${PREFIX}/${LIBDIR}/*")
  list(FILTER entries EXCLUDE REGEX "^(libkrdbm\\.so(\\..*)?|krdbm|cmake|pkgconfig)$")
  if(entries)
    message(FATAL_ERROR "${PREFIX}/${LIBDIR} holds files that belong in its krdbm/ folder: ${entries}")
  endif()
  file(RELATIVE_PATH bin_to_lib "${PREFIX}/bin" "${PREFIX}/${LIBDIR}")
  set(expected "${PREFIX}/${LIBDIR}/libkrdbm.so.1.0.0=$ORIGIN/krdbm")
  foreach(library IN LISTS private_libraries)
    list(APPEND expected "${PREFIX}/${LIBDIR}/krdbm/lib${library}.so.1.0.0=$ORIGIN")
  endforeach()
  if(EXISTS "${PREFIX}/bin/krdbm-tiles")
    list(APPEND expected "${PREFIX}/bin/krdbm-tiles=$ORIGIN/${bin_to_lib}:$ORIGIN/${bin_to_lib}/krdbm")
  endif()
  foreach(entry IN LISTS expected)
    string(REGEX REPLACE "=.*" "" file "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" wanted "${entry}")
    run_path("${file}" path)
    if(NOT path STREQUAL wanted)
      message(FATAL_ERROR "${file}: run path '${path}', not '${wanted}'")
    endif()
  endforeach()
endfunction()

# One translation unit including every installed header, compiled with
# nothing but the installed include directories: no header may need a file
# that stayed behind in the source or build tree.
function(check_headers_stand_alone)
  file(GLOB_RECURSE headers RELATIVE "${PREFIX}/include/krdbm" "${PREFIX}/include/krdbm/*.h")
  set(source "${WORK_DIR}/all_headers.cpp")
  set(text "")
  foreach(header IN LISTS headers)
    get_filename_component(name "${header}" NAME)
    string(APPEND text "#include \"${name}\"\n")
  endforeach()
  file(WRITE "${source}" "${text}")
  run("${CXX}" -std=c++17 -Wall -Wextra -Werror -fsyntax-only
      "-I${PREFIX}/include/krdbm" "-I${PREFIX}/include/krdbm/host" "${source}")
endfunction()

# The installed host program, when the build has it, runs from the installed
# tree and reports the project's version.
function(check_tiles_program)
  set(program "${PREFIX}/bin/krdbm-tiles")
  if(NOT EXISTS "${program}")
    return()
  endif()
  execute_process(COMMAND "${program}" --version
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT output MATCHES "krdbm-tiles ${VERSION}")
    message(FATAL_ERROR "${program} --version gave (${result}): ${output}")
  endif()
endfunction()

# The Debian package: its control fields and the files only it holds.
function(check_debian_package deb)
  execute_process(COMMAND "${DPKG_DEB}" --field "${deb}" Package Version Depends
    OUTPUT_VARIABLE fields RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --field ${deb} failed")
  endif()
  # The dependencies are dpkg-shlibdeps's: the C and C++ runtimes, versioned.
  foreach(expected IN ITEMS "Package: krdbm\n" "Version: ${VERSION}\n"
                            "Depends: [^\n]*libc6 \\(>= " "Depends: [^\n]*libstdc\\+\\+6 \\(>= ")
    if(NOT fields MATCHES "${expected}")
      message(FATAL_ERROR "${deb}: no field matching '${expected}' in:\n${fields}")
    endif()
  endforeach()

  foreach(file IN ITEMS
      share/man/man1/krdbm-tiles.1.gz
      share/bash-completion/completions/krdbm-tiles
      share/zsh/vendor-completions/_krdbm-tiles
      share/fish/vendor_completions.d/krdbm-tiles.fish
      share/doc/krdbm/copyright
      share/doc/krdbm/THIRD-PARTY-NOTICES
      share/doc/krdbm/changelog.gz
      share/doc/krdbm/README.md
      share/doc/krdbm/CHANGELOG.md)
    if(NOT EXISTS "${PREFIX}/${file}")
      message(FATAL_ERROR "the Debian package lacks /usr/${file}")
    endif()
  endforeach()
  # The release notes begin with the release the package is, after the
  # changes not yet released, if any.
  file(STRINGS "${PREFIX}/share/doc/krdbm/CHANGELOG.md" entries REGEX "^## ")
  list(FILTER entries EXCLUDE REGEX "^## Unreleased$")
  list(GET entries 0 first_entry)
  if(NOT first_entry MATCHES "^## ${VERSION}[ \t]")
    message(FATAL_ERROR "CHANGELOG.md begins with '${first_entry}', not with ${VERSION}")
  endif()
endfunction()

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE "${PREFIX}" "${WORK_DIR}")
  file(MAKE_DIRECTORY "${WORK_DIR}")
  run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}")
  check_installed_tree()
  check_sonames()
  check_library_layout()
  check_headers_stand_alone()
  check_tiles_program()
  message(STATUS "installed package in ${PREFIX} checked")

elseif(STEP STREQUAL "deb")
  file(REMOVE_RECURSE "${WORK_DIR}")
  file(MAKE_DIRECTORY "${WORK_DIR}")
  make_package(DEB "${WORK_DIR}/packages" "krdbm_${VERSION}_*.deb" deb)
  run("${DPKG_DEB}" -x "${deb}" "${SYSROOT}")
  check_installed_tree()
  check_sonames()
  check_library_layout()
  check_headers_stand_alone()
  check_tiles_program()
  check_debian_package("${deb}")
  message(STATUS "Debian package ${deb} checked")

elseif(STEP STREQUAL "lintian")
  # Any tag fails, down to the informational and pedantic ones, unless the
  # package's overrides explain it (each in a line of its own).
  file(GLOB deb "${WORK_DIR}/packages/krdbm_${VERSION}_*.deb")
  execute_process(COMMAND "${LINTIAN}" --allow-root -I --pedantic
      --fail-on error,warning,info,pedantic ${deb}
    OUTPUT_VARIABLE tags ERROR_VARIABLE tags RESULT_VARIABLE result)
  if(NOT deb OR NOT result EQUAL 0)
    message(FATAL_ERROR "lintian -I --pedantic finds tags in ${deb} (${result}):\n${tags}")
  endif()
  message(STATUS "lintian:\n${tags}")

elseif(STEP STREQUAL "find_package")
  set(consumer_build "${WORK_DIR}/find_package")
  file(REMOVE_RECURSE "${consumer_build}")
  list(JOIN cxx_flags " " flags)
  list(JOIN sanitize_flags " " sanitize)
  run("${CMAKE_COMMAND}" -S "${CONSUMER_DIR}" -B "${consumer_build}" -G "${GENERATOR}"
      "-DCMAKE_CXX_COMPILER=${CXX}"
      "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
      "-DCMAKE_CXX_FLAGS=${flags} ${sanitize}"
      "-DCMAKE_EXE_LINKER_FLAGS=${sanitize}"
      "-DCMAKE_PREFIX_PATH=${PREFIX}"
      -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON)
  run("${CMAKE_COMMAND}" --build "${consumer_build}")
  run("${consumer_build}/app")

  # A component the package does not have fails the search, named.
  set(unknown_build "${WORK_DIR}/find_package_unknown")
  file(REMOVE_RECURSE "${unknown_build}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${CONSUMER_DIR}" -B "${unknown_build}"
      -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_PREFIX_PATH=${PREFIX}"
      -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON "-DKRDBM_COMPONENTS=lx;nosuchpart"
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
  if(result EQUAL 0 OR NOT output MATCHES "krdbm has no component nosuchpart")
    message(FATAL_ERROR "find_package with an unknown component (${result}):\n${output}")
  endif()

elseif(STEP STREQUAL "pkg-config")
  if(NOT PKG_CONFIG)
    message("SKIPPED: pkg-config is not installed")
    return()
  endif()
  # Only this package's file, so that a krdbm installed on the machine
  # cannot stand in for it.
  set(ENV{PKG_CONFIG_LIBDIR} "${PREFIX}/${LIBDIR}/pkgconfig")
  unset(ENV{PKG_CONFIG_PATH})
  if(SYSROOT)
    set(ENV{PKG_CONFIG_SYSROOT_DIR} "${SYSROOT}")
  endif()
  run("${PKG_CONFIG}" --validate krdbm)
  execute_process(COMMAND "${PKG_CONFIG}" --cflags --libs krdbm
    OUTPUT_VARIABLE pkg_flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  execute_process(COMMAND "${PKG_CONFIG}" --variable=libdir krdbm
    OUTPUT_VARIABLE libdir OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0 OR NOT libdir)
    message(FATAL_ERROR "pkg-config does not find krdbm in $ENV{PKG_CONFIG_LIBDIR}")
  endif()
  string(FIND "${pkg_flags}" "-I${PREFIX}/include/krdbm " own_include)
  if(pkg_flags MATCHES "/\\.\\.?(/| |$)" OR own_include EQUAL -1)
    message(FATAL_ERROR "pkg-config gives paths that are not clean or not the package's: ${pkg_flags}")
  endif()
  separate_arguments(pkg_flags UNIX_COMMAND "${pkg_flags}")
  set(app "${WORK_DIR}/pkg-config/app")
  file(MAKE_DIRECTORY "${WORK_DIR}/pkg-config")
  run("${CXX}" -std=c++17 ${cxx_flags} ${sanitize_flags}
      "-DKRDBM_MODULE_PATH=\"${libdir}/libkrdbm.so\""
      "${CONSUMER_DIR}/main.cpp" -o "${app}" ${pkg_flags} ${dl_flags})
  # Under SYSROOT the run path krdbm.pc gives names the folder the package
  # will be installed in, not the scratch root.
  run("${CMAKE_COMMAND}" -E env "LD_LIBRARY_PATH=${libdir}:${libdir}/krdbm" "${app}")

else()
  message(FATAL_ERROR "STEP must be install, deb, lintian, find_package or pkg-config, not '${STEP}'")
endif()
