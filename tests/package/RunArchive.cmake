# cmake -DBUILD_DIR=<Windows build> -DWORK_DIR=<scratch> -DCPACK=<cpack>
#       -DEMULATOR=<words joined by |> -DVERSION=<version> -DWINDRES=<windres>
#       -P RunArchive.cmake
#
# Makes the build's zip archive with cpack, unpacks it, checks that it holds
# the DLLs, krdbm-tiles.exe, the headers, the import libraries, the CMake
# package, the notices and the example, and nothing of the tests; that every
# DLL and the program carry a version resource of the project's version;
# then runs the unpacked krdbm-tiles.exe under the emulator: --version, and
# a check of the example the archive holds, which misses five of its 170
# tiles (exit 1).
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
set(libraries krdbm zu krcore lx krcoordsys gx)

include("${CMAKE_CURRENT_LIST_DIR}/PackageHelpers.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/unpacked")
make_package(ZIP "${WORK_DIR}" "krdbm-${VERSION}-win*.zip" archives)
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${archives}"
  WORKING_DIRECTORY "${WORK_DIR}/unpacked" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${archives}")
endif()
# One folder, named like the archive.
get_filename_component(top "${archives}" NAME_WLE)
set(tree "${WORK_DIR}/unpacked/${top}")

set(expected
  bin/krdbm-tiles.exe
  include/krdbm/krdbm.h
  include/krdbm/krdbm_export.h
  include/krdbm/host/zuBase.h
  lib/cmake/krdbm/krdbmConfig.cmake
  lib/cmake/krdbm/krdbmTargets.cmake
  share/doc/krdbm/LICENSE
  share/doc/krdbm/THIRD-PARTY-NOTICES
  share/doc/krdbm/README.md
  share/krdbm/examples/terrain/terrain.json
  share/krdbm/examples/terrain/data/terrain/L00/R00_C00.dds)
foreach(library IN LISTS libraries)
  list(APPEND expected bin/${library}.dll lib/${library}.dll.a)
endforeach()
check_tree("${tree}" "gtest|gmock|_test|[Tt]esting|\\.pc$" ${expected})

# The version resource of each binary, as windres reads it back.
string(REPLACE "." ", " file_version "${VERSION}")
file(GLOB binaries "${tree}/bin/*.dll" "${tree}/bin/*.exe")
foreach(binary IN LISTS binaries)
  get_filename_component(name "${binary}" NAME)
  execute_process(COMMAND "${WINDRES}" -i "${binary}" -O rc
    OUTPUT_VARIABLE resources ERROR_VARIABLE resources RESULT_VARIABLE result)
  foreach(expected IN ITEMS "VERSIONINFO" "FILEVERSION ${file_version}, 0"
                            "VALUE \"FileVersion\", \"${VERSION}\""
                            "VALUE \"ProductVersion\", \"${VERSION}\""
                            "VALUE \"OriginalFilename\", \"${name}\"")
    string(FIND "${resources}" "${expected}" at)
    if(NOT result EQUAL 0 OR at EQUAL -1)
      message(FATAL_ERROR "${name}: no '${expected}' in its resources (${result}):\n${resources}")
    endif()
  endforeach()
endforeach()
list(LENGTH binaries count)
if(count LESS 7)
  message(FATAL_ERROR "the archive's bin folder holds only ${count} binaries: ${binaries}")
endif()

set(program "${tree}/bin/krdbm-tiles.exe")
set(EXAMPLE "${tree}/share/krdbm/examples/terrain/terrain.json")
execute_process(COMMAND ${EMULATOR} "${program}" --version
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT output MATCHES "krdbm-tiles ${VERSION}")
  message(FATAL_ERROR "${program} --version gave (${result}):\n${output}")
endif()
execute_process(COMMAND ${EMULATOR} "${program}" check "${EXAMPLE}"
  WORKING_DIRECTORY "${WORK_DIR}"
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 1 OR NOT output MATCHES "165 of 170 tiles found, 5 missing")
  message(FATAL_ERROR "${program} check ${EXAMPLE} gave (${result}):\n${output}\n${errors}")
endif()
message(STATUS "${archives}: unpacked, krdbm-tiles.exe checks the example")
